#pragma once

#include <optional>
#include <span>

#include "platform/vek/math/vector.h"
#include "platform/vek/model/fwd.h"
#include "platform/vek/model/gapClosure.h"

namespace VEK::ops {

/// A new body of the offsets of the wires of `entity`, where its pending transform puts them.
/// Fails with `error::kBadArgument`, `error::kInvalidResult`, `error::kOffsetCollapses` or
/// `error::kUnsupported`.
BODY* offset_wires(const ENTITY* entity, std::optional<unit_vector> normal, double distance,
                   gap_closure closure);

/// A new body of the offsets of the loops of flat faces; a positive distance goes away from the faces.
/// Fails with `error::kBadArgument`, `error::kInvalidResult`, `error::kOffsetCollapses` or
/// `error::kUnsupported`.
BODY* offset_face_boundaries(std::span<FACE* const> faces, double distance);

}  // namespace VEK::ops
