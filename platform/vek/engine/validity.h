#pragma once

#include <TopoDS_Face.hxx>

namespace VEK::engine {

/// Whether the engine's checker accepts a face. Loops may touch at a vertex that they share, which it
/// mistakes for a crossing where they are tangent. Call it inside a guard.
bool is_valid_face(const TopoDS_Face& face);

}  // namespace VEK::engine
