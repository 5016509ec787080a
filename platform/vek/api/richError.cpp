/*
 * Collects detailed error descriptions while a live history stream is set, and reads the edges and
 * position out of an outcome's error information. The stream is tested at every use, so collecting
 * stops by itself once it is no longer alive.
 */
#include "platform/vek/api/richError.h"

#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/history.h"

namespace VEK {

KAPI_RICH_ERROR::~KAPI_RICH_ERROR() = default;
KAPI_OFFSET_RICH_ERROR::~KAPI_OFFSET_RICH_ERROR() = default;
KAPI_EDGE_BLEND_RICH_ERROR::~KAPI_EDGE_BLEND_RICH_ERROR() = default;
KAPI_EDGE_BLEND_EDGE_RICH_ERROR::~KAPI_EDGE_BLEND_EDGE_RICH_ERROR() = default;
KAPI_EDGE_BLEND_VERTEX_RICH_ERROR::~KAPI_EDGE_BLEND_VERTEX_RICH_ERROR() = default;
KAPI_EDGE_BLEND_ENT_ENT_RICH_ERROR::~KAPI_EDGE_BLEND_ENT_ENT_RICH_ERROR() = default;
KAPI_EDGE_BLEND_FULLROUND_RICH_ERROR::~KAPI_EDGE_BLEND_FULLROUND_RICH_ERROR() = default;
KAPI_FACE_SURFACE_RICH_ERROR::~KAPI_FACE_SURFACE_RICH_ERROR() = default;
KAPI_BODY_FROM_T_SPLINE_FACE_SURFACE_RICH_ERROR::~KAPI_BODY_FROM_T_SPLINE_FACE_SURFACE_RICH_ERROR() = default;
KAPI_BODY_FROM_T_SPLINE_EDGE_CURVE_RICH_ERROR::~KAPI_BODY_FROM_T_SPLINE_EDGE_CURVE_RICH_ERROR() = default;
KAPI_BODY_FROM_T_SPLINE_SELF_INTERSECTION_RICH_ERROR::
    ~KAPI_BODY_FROM_T_SPLINE_SELF_INTERSECTION_RICH_ERROR() = default;

KAPI_RICH_ERROR_INTERFACE::KAPI_RICH_ERROR_INTERFACE() = default;
KAPI_RICH_ERROR_INTERFACE::~KAPI_RICH_ERROR_INTERFACE() = default;

outcome KAPI_RICH_ERROR_INTERFACE::enable_new_rich_errors(HISTORY_STREAM* stream) {
    // The stream is stored even when it is refused, so passing null returns `kBadStream` and turns
    // collecting off.
    stream_ = stream;
    return rich_errors_enabled() ? outcome() : outcome(error::kBadStream);
}

// Gives null outside 0 to `num_rich_errors() - 1`. The object keeps ownership of the error.
const KAPI_RICH_ERROR* KAPI_RICH_ERROR_INTERFACE::get_nth_rich_error(int index) const {
    return index >= 0 && index < num_rich_errors() ? errors_[index].get() : nullptr;
}

bool KAPI_RICH_ERROR_INTERFACE::rich_errors_enabled() const { return stream_ && stream_->alive(); }

void KAPI_RICH_ERROR_INTERFACE::add_rich_error(
    const std::function<std::unique_ptr<KAPI_RICH_ERROR>()>& describe) {
    // `describe` runs only when errors are collected, so callers can leave costly work to it. If
    // it fails, nothing is appended and the failure is dropped.
    if (!rich_errors_enabled()) return;
    const StreamScope scope(stream_);
    brief_call([&] { errors_.push_back(describe()); }).ignore();
}

// Edges are appended to what the list already holds, and `where` is written only if
// `where_is_valid` becomes true. An outcome without edge information clears both flags and still
// returns success.
outcome KAPI_LEGACY::get_edges_from_outcome(const outcome& result, ENTITY_LIST& edges, bool& no_preview,
                                            position& where, bool& where_is_valid) {
    const auto* info = dynamic_cast<const edge_error_info*>(result.get_error_info().get());
    no_preview = info && info->no_preview;
    where_is_valid = info && info->where;
    if (where_is_valid) where = *info->where;
    if (info) edges.add_all(info->edges);
    return {};
}

}  // namespace VEK
