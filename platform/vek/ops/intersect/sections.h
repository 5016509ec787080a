#pragma once

#include <vector>

#include "platform/vek/geometry/surface.h"
#include "platform/vek/model/fwd.h"

// Where faces and edges meet, as new entities in the default stream. Pending transforms count, and the inputs
// stay as they are.
namespace VEK::ops {

/// In order along `edge`: a free vertex where it crosses or touches `face`, a free edge where it lies in it.
/// Fails with `error::kBadArgument`, `error::kEdgeWithoutCurve`, `error::kFaceWithoutSurface`,
/// `error::kFailed`, `error::kNullInput`, `error::kUnsupported` or `error::kWrongEntityType`.
std::vector<ENTITY*> intersect_edge_face(const EDGE* edge, const FACE* face);

/// A wire body; null where the faces do not meet.
/// Fails with `error::kBadArgument`, `error::kFaceWithoutSurface`, `error::kInvalidResult` or
/// `error::kUnsupported`.
BODY* intersect_faces(const FACE* first, const FACE* second);

/// Free edges on the curves that the faces' whole surfaces share. A line ends well beyond both faces.
/// Fails with `error::kBadArgument`, `error::kFaceWithoutSurface`, `error::kFailed` or `error::kUnsupported`.
std::vector<EDGE*> intersect_face_surfaces(const FACE* first, const FACE* second);

/// Free edges on the parts of a parameter line that lie in `face` or on its boundary, in the body's own
/// space.
/// Fails with `error::kBadArgument`, `error::kFaceWithoutSurface`, `error::kUnsupported` or
/// `error::kWrongEntityType`.
std::vector<EDGE*> iso_lines(const FACE* face, par_axis running, double fixed);

}  // namespace VEK::ops
