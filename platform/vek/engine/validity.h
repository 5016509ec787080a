#pragma once

#include <TopoDS_Face.hxx>

namespace VEK::engine {

/// Whether the engine's checker accepts a face. Loops may touch at a vertex that they share, which it
/// mistakes for a crossing where they are tangent. Call it inside a guard.
bool is_valid_face(const TopoDS_Face& face);

/// Whether the boundary of a face runs the wrong way round, so that it encloses a negative area: a sliver
/// that an offset turned inside out, which the engine's checker takes. A face without a boundary has no way
/// round. Call it inside a guard.
bool is_inside_out(const TopoDS_Face& face);

}  // namespace VEK::engine
