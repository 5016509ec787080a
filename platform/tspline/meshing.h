#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/tspline/flatQueries.h"
#include "platform/tspline/lock.h"

/// Meshes of the smooth surface, group by group of the items' surfaces.
namespace tspline {

/// The mesh of a list of faces: per face its triangles, then its quads, as corner indices into the positions
/// of all faces, face after face.
struct MeshData {
    std::vector<std::vector<std::uint32_t>> polygons;
    std::vector<tsplines_Vec3> positions;
    std::vector<tsplines_Vec3> normals;
    std::vector<double> firstValues, secondValues;
    std::vector<std::array<double, 2>> parameters;
};

namespace FnMesh {
/// Faces only. 23 for no items, 21 for a level above 64, 22 for a tolerance above 0 and below the curvature
/// tolerance; 74, 25 or 14 for a group whose surface is gone, an item of another kind or a missing face; 16
/// where a face could not be extracted. `mesh` is emptied first.
Outcome getMesh(TopoItemSpan items, MeshData& mesh, std::uint32_t level, double tolerance, bool normals,
                bool values, bool parameters);
/// Edges only: one polyline each, from its origin link's tail to its head. The same codes.
Outcome getEdgeTessellation(TopoItemSpan items, std::vector<std::vector<tsplines_Vec3>>& polylines,
                            std::uint32_t level, double tolerance);
}  // namespace FnMesh

}  // namespace tspline
