/*
 * Runs the wrapping of a wire over faces and remembers, for each edge of the new body, the input
 * edge and the face it came from, which the two lookups then answer from.
 */
#include "platform/vek/api/wrapFaces.h"

#include "platform/vek/api/detail/making.h"
#include "platform/vek/ops/wrapFaces.h"

namespace VEK {

KAPI_WRAP_FACES::KAPI_WRAP_FACES(int count, FACE* const* faces, BODY* wire, const unit_vector& direction)
    : faces_(faces && count > 0 ? std::vector<FACE*>(faces, faces + count) : std::vector<FACE*>{}),
      wire_(wire),
      direction_(direction) {}

outcome KAPI_WRAP_FACES::compute(BODY*& result) {
    // Cleared before the work, so that after a failure the lookups find nothing instead of edges
    // of an earlier result.
    origins_.clear();
    ops::WrappedWire wrapped;
    const outcome done = detail::making(result, [&] {
        wrapped = ops::wrap_faces(faces_, wire_, direction_, intersection_check_ > 0);
        return wrapped.body;
    });
    if (done.ok()) {
        for (const ops::WrappedEdge& made : wrapped.edges) origins_[made.edge] = {made.progenitor, made.face};
    }
    return done;
}

outcome KAPI_WRAP_FACES::get_progenitor_edge(const EDGE* edge, EDGE*& progenitor) const {
    // An edge that is not in the last result sets the output to null and gives `kNotFound`.
    const auto found = origins_.find(edge);
    progenitor = found == origins_.end() ? nullptr : found->second.edge;
    return outcome(progenitor ? 0 : error::kNotFound);
}

outcome KAPI_WRAP_FACES::get_progenitor_face(const EDGE* edge, FACE*& face) const {
    const auto found = origins_.find(edge);
    face = found == origins_.end() ? nullptr : found->second.face;
    return outcome(face ? 0 : error::kNotFound);
}

bool KAPI_WRAP_FACES::can_be_wrapped(const FACE* face) { return ops::can_be_wrapped(face); }

}  // namespace VEK
