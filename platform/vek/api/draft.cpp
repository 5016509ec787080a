/*
 * Collects the settings of a draft, then answers questions about it or carries it out. The setters
 * check and store their input; each query, and `compute`, builds a fresh request from the current
 * settings, so these can change between calls.
 */
#include "platform/vek/api/draft.h"

#include "platform/vek/api/detail/localInputs.h"
#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/ops/local/draft.h"

namespace VEK {

namespace local = ops::local;

// The values are listed in the order of the members of `local::Draft`, and the side is cast by
// number, so both enums must agree. A bad pull or angle fails in this constructor, which is why it
// runs inside the API calls. An angle of 0 passes.
struct KAPI_DRAFT::Request : local::Draft {
    explicit Request(const KAPI_DRAFT& of)
        : Draft{of.body_,         detail::checked_taper(of.pull_, of.angle_, /*nonzero_angle=*/false),
                of.faces_,        of.fixed_edges_,
                of.parting_tool_, static_cast<local::PartingSide>(of.side_),
                of.reblend_} {}
};

outcome KAPI_DRAFT::set_draft_faces(int count, FACE* const* faces) {
    // The new list is complete before it is assigned, so a failure keeps the old one. A count of 0
    // fails too, and cannot clear it.
    return brief_call([&] { faces_ = detail::live_entities(count, faces); });
}

outcome KAPI_DRAFT::set_fixed_edges(int count, EDGE* const* edges) {
    return brief_call([&] { fixed_edges_ = detail::live_entities(count, edges); });
}

outcome KAPI_DRAFT::set_parting_tool(BODY* tool) {
    return brief_call([&] {
        require_alive(tool);
        require(tool != body_);
        parting_tool_ = tool;
    });
}

outcome KAPI_DRAFT::find_all_fixable_edges(vek_array<EDGE*>& edges) const {
    return api_call([&] { edges = local::fixable_edges(Request(*this)); });
}

outcome KAPI_DRAFT::find_fixed_edge_chain(EDGE* seed, vek_array<EDGE*>& chain) const {
    return api_call([&] { chain = local::fixed_edge_chain(Request(*this), seed); });
}

outcome KAPI_DRAFT::get_faces_to_be_drafted(vek_array<FACE*>& drafted, vek_array<FACE*>& reblended) const {
    return api_call([&] {
        const local::FaceSets faces = local::drafted_faces(Request(*this));
        drafted = faces.all();
        reblended = faces.blends;
    });
}

outcome KAPI_DRAFT::compute(bool may_lose_blends, outcome* blend_result) {
    bool lost = false;
    const outcome result =
        recorded_call([&] { local::apply_draft(Request(*this), may_lose_blends ? &lost : nullptr); });
    // Without `may_lose_blends` nothing can set `lost`, so this receives a default outcome even
    // when `result` is a failure.
    if (blend_result) *blend_result = lost ? outcome(error::kBlendTooLarge) : outcome();
    return result;
}

}  // namespace VEK
