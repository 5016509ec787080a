/*
 * Builds kernel bodies from a T-spline instance that was set beforehand. Both public builds go
 * through one private `build`, which makes the bodies under a lock on the instance, attaches the
 * T-spline data to every face and, when the failure names a culprit, turns that into entities for
 * a rich error.
 */
#include "platform/vek/api/tsplineBody.h"

#include "platform/tspline/lock.h"
#include "platform/vek/engine/commit.h"
#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/gridSurface.h"
#include "platform/vek/ops/primitives.h"
#include "platform/vek/ops/tsplineBody.h"
#include "platform/vek/ops/tsplineData.h"

namespace VEK {
namespace {

// Tells the kind of culprit by which list is filled: face corners first, then edge ends, and
// otherwise a pair of faces.
std::unique_ptr<KAPI_RICH_ERROR> describe(const ops::TSplineCulprit& culprit) {
    if (!culprit.face_corners.empty()) {
        const std::vector<position>& c = culprit.face_corners;
        // The corners run round the face but the grid is filled row by row, so the last two change
        // places: (0,0), (1,0), (1,1), (0,1) becomes (0,0), (1,0), (0,1), (1,1).
        const std::vector<position> grid{c[0], c[1], c[3], c[2]};
        FACE* face = ops::face_through({grid, 2, 2, {}, {}, {}, {}});
        return std::make_unique<KAPI_BODY_FROM_T_SPLINE_FACE_SURFACE_RICH_ERROR>(face);
    }
    if (!culprit.edge_ends.empty()) {
        auto error = std::make_unique<KAPI_BODY_FROM_T_SPLINE_EDGE_CURVE_RICH_ERROR>();
        error->edge = ops::straight_edge(culprit.edge_ends[0], culprit.edge_ends[1]);
        return error;
    }
    auto error = std::make_unique<KAPI_BODY_FROM_T_SPLINE_SELF_INTERSECTION_RICH_ERROR>();
    error->first = engine::make_face(culprit.first);
    error->second = engine::make_face(culprit.second);
    return error;
}

}  // namespace

KAPI_BODY_FROM_T_SPLINE::KAPI_BODY_FROM_T_SPLINE() = default;

KAPI_BODY_FROM_T_SPLINE::~KAPI_BODY_FROM_T_SPLINE() = default;

outcome KAPI_BODY_FROM_T_SPLINE::set_t_spline_surface(const tspline::Surface* surface) {
    if (!surface) return outcome(error::kNullInput);
    if (!surface->instance.exists()) return outcome(error::kBadArgument);
    // Only the instance is kept, so `surface` is not read again after this call.
    instance_ = surface->instance;
    return {};
}

outcome KAPI_BODY_FROM_T_SPLINE::set_partition_mode(int mode) {
    return mode == 1 ? outcome() : outcome(error::kUnsupported);
}

outcome KAPI_BODY_FROM_T_SPLINE::set_sheet_effect_global(bool on) {
    return on ? outcome(error::kUnsupported) : outcome();
}

outcome KAPI_BODY_FROM_T_SPLINE::set_check_level(int level) {
    if (level < 0) return outcome(error::kBadArgument);
    check_level_ = level;
    return {};
}

outcome KAPI_BODY_FROM_T_SPLINE::build_body(BODY*& body) {
    body = nullptr;
    vek_array<BODY*> made;
    const outcome result = build(false, made);
    if (result.ok() && !made.empty()) body = made.front();
    return result;
}

outcome KAPI_BODY_FROM_T_SPLINE::build_body_per_component(vek_array<BODY*>& bodies) {
    // Bodies gather in a list of their own, so that a failed build leaves the caller's list
    // untouched.
    vek_array<BODY*> made;
    const outcome result = build(true, made);
    if (result.ok()) bodies.insert(bodies.end(), made.begin(), made.end());
    return result;
}

outcome KAPI_BODY_FROM_T_SPLINE::build(bool per_component, vek_array<BODY*>& bodies) {
    clear_rich_errors();
    const outcome result = recorded_call([&] {
        require(instance_.exists(), error::kBadState);
        // The lock lasts to the end of the lambda, over both the building and the attaching.
        const tspline::ChainLock lock(instance_);
        require(lock.surface() != 0, error::kBadState);
        bodies = ops::bodies_of_t_spline({lock.surface(), per_component, check_level_ > 0});
        for (BODY* body : bodies)
            for (FACE* face : faces_of(body)) ops::attach_t_spline_data(face, instance_);
    });
    if (!result.ok()) {
        // The list may already be filled if it was the attaching of data that failed.
        bodies.clear();
        if (const auto* culprit = dynamic_cast<const ops::TSplineCulprit*>(result.get_error_info().get()))
            add_rich_error([&] { return describe(*culprit); });
    }
    return result;
}

}  // namespace VEK
