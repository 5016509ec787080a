/*
 * Checks the arguments of wire offsets and runs the geometry in `ops` inside a call wrapper, for
 * planar wires and for the loops of faces.
 */
#include "platform/vek/api/wireOffset.h"

#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/entity.h"
#include "platform/vek/ops/wireOffset.h"

namespace VEK {

outcome KAPI_OFFSET_PLANAR_WIRE::set_gap_closure(gap_closure closure) {
    // A refused value leaves the earlier closure in force.
    if (closure < gap_closure::kArc || closure > gap_closure::kExtension) return outcome(error::kBadArgument);
    closure_ = closure;
    return {};
}

outcome KAPI_OFFSET_PLANAR_WIRE::compute(double distance, BODY*& offset) {
    offset = nullptr;
    return recorded_call([&] {
        // Checked at each `compute`, since the object holds only a pointer to the wire, which may
        // have been deleted since construction.
        require_alive(wire_);
        offset = ops::offset_wires(wire_, normal_, distance, closure_);
    });
}

outcome offset_face_boundaries(std::span<FACE* const> faces, double distance, BODY*& offset) {
    return api_call([&] { offset = ops::offset_face_boundaries(faces, distance); });
}

}  // namespace VEK
