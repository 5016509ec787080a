#pragma once

#include <TopoDS_Face.hxx>

class BRepCheck_Analyzer;

namespace VEK::engine {

/// Whether the engine's checker accepts a face. Loops may touch at a vertex that they share, which it
/// mistakes for a crossing where they are tangent. Call it inside a guard.
bool is_valid_face(const TopoDS_Face& face);
/// The same, from an analysis of a shape that holds `face`, such as all the new faces of a result at once, so
/// that the edges and vertices that they share are looked at once. A fault of a shared part counts against
/// each face that has it.
bool is_valid_face_in(const BRepCheck_Analyzer& analyzer, const TopoDS_Face& face);

/// Whether the boundary of a face runs the wrong way round, so that it encloses a negative area: a sliver
/// that an offset turned inside out, which the engine's checker takes. A face without a boundary has no way
/// round. On a plane or a surface of revolution the area comes in closed form from the boundary, elsewhere
/// from the surface integral. Call it inside a guard.
bool is_inside_out(const TopoDS_Face& face);

}  // namespace VEK::engine
