#pragma once

#include <vector>

#include "platform/vek/geometry/surface.h"
#include "platform/vek/model/fwd.h"

// Where faces and edges meet, as new entities in the default stream. Pending transforms count, and the inputs
// stay as they are.
namespace VEK::ops {

/// In order along `edge`: a free vertex where it crosses or touches `face`, a free edge where it lies in it.
std::vector<ENTITY*> intersect_edge_face(const EDGE* edge, const FACE* face);

/// A wire body; null where the faces do not meet.
BODY* intersect_faces(const FACE* first, const FACE* second);

/// Free edges on the curves that the faces' whole surfaces share. A line ends well beyond both faces.
std::vector<EDGE*> intersect_face_surfaces(const FACE* first, const FACE* second);

/// Free edges on the parts of a parameter line that lie in `face` or on its boundary, in the body's own
/// space.
std::vector<EDGE*> iso_lines(const FACE* face, par_axis running, double fixed);

}  // namespace VEK::ops
