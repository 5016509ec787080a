#pragma once

#include <optional>
#include <span>

#include "platform/vek/api/kapi.h"
#include "platform/vek/math/vector.h"
#include "platform/vek/model/fwd.h"
#include "platform/vek/model/gapClosure.h"

namespace VEK {

/// Offsets unbranched wires in their plane, each on its own.
class KAPI_OFFSET_PLANAR_WIRE : public KAPI {
public:
    /// `wire` is a wire or a wire body. Without a `normal`, it is the one about which the first wire runs
    /// anticlockwise.
    KAPI_OFFSET_PLANAR_WIRE(const ENTITY* wire, const std::optional<unit_vector>& normal)
        : wire_(wire), normal_(normal) {}

    outcome set_gap_closure(gap_closure closure);

    /// A new body, null after a failure. A positive distance goes towards tangent x normal. What comes nearer
    /// to the wire than that is left out, so that a wire can fall into several; `error::kOffsetCollapses`
    /// where nothing is left.
    outcome compute(double distance, BODY*& offset);

private:
    const ENTITY* wire_;
    std::optional<unit_vector> normal_;
    gap_closure closure_ = gap_closure::kArc;
};

/// A new wire body of the loops of flat faces, each offset on its own; a positive distance goes away from its
/// face. Holes that close up are left out. `offset` is written only on success.
outcome offset_face_boundaries(std::span<FACE* const> faces, double distance, BODY*& offset);

}  // namespace VEK

using VEK::KAPI_OFFSET_PLANAR_WIRE;
