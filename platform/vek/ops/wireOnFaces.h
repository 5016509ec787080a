#pragma once

#include <span>

#include "platform/vek/model/curvesOnFaces.h"

namespace VEK::ops {

/// A new wire body that passes the stations in order, and with `closed` returns to the first. It has an edge
/// for each run of stations on one face, which is smooth, and straight in the parameters where there are only
/// two. It goes from one face to the next where the way over their common edges is shortest. Fails where the
/// faces have no common edge, or the wire would leave them.
/// Fails with `error::kBadArgument`, `error::kFaceWithoutSurface`, `error::kFailed`, `error::kInvalidResult`,
/// `error::kNotFound`, `error::kNullInput`, `error::kUnsupported` or `error::kWrongEntityType`.
BODY* wire_on_faces(std::span<const FaceStation> stations, bool closed);

}  // namespace VEK::ops
