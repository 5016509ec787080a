#pragma once

#include <span>
#include <vector>

#include <TopoDS_Face.hxx>

#include "platform/vek/ops/edgeChain.h"

namespace VEK::ops {

/// Faces in `plane`, with its normal, that cover closed chains which lie in it and do not cross. A chain
/// inside an odd number of others is a hole, whichever way it runs. The faces are bounded by the chains' own
/// edges, which stay as they are.
std::vector<TopoDS_Face> planar_faces(std::span<const EdgeChain> loops, const gp_Pln& plane);

/// The face in `plane` with these wires, which run with the face on their left.
TopoDS_Face planar_face(std::span<const TopoDS_Wire> wires, const gp_Pln& plane);

}  // namespace VEK::ops
