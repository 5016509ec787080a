#pragma once

#include <vector>

#include <TopoDS_Face.hxx>

#include "platform/vek/engine/shapeMaps.h"

// Pairs of faces whose surfaces show, by their equations alone, that the faces meet nowhere but in what they
// share, so that the search for crossings need not intersect them or any of their edges and vertices.
namespace VEK::engine {

/// The faces that use each edge, in the shape whose crossings are sought.
using EdgeFaces = ShapeMap<std::vector<TopoDS_Face>>;

/// Whether `a` and `b` meet in nothing but their common edges and vertices, allowing for their tolerances.
/// False where that cannot be shown cheaply and exactly: then the engine's intersection decides. Shown for
///  - two parallel planes apart;
///  - a plane and a cylinder or cone square to it that do not reach it, or that end on it in edges they share
///    with it;
///  - a plane and a sphere apart, or touching it in a vertex they share.
bool meet_only_where_shared(const TopoDS_Face& a, const TopoDS_Face& b, const EdgeFaces& users);

}  // namespace VEK::engine
