/*
 * Gathers the faces, edges and vertices of a shape by walking it from the top, and builds
 * compounds. The lists follow the order of the walk; the hash sets only tell what was met before,
 * so their order never reaches a caller.
 */
#include "platform/vek/engine/shapeMaps.h"

#include <algorithm>
#include <array>
#include <iterator>

#include <BRep_Builder.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>

namespace VEK::engine {
namespace {

// The set ignores orientation, so the first use met decides how a part is oriented. A box has 24
// edge uses in its six faces, and gives 12 edges.
template <class Shape>
std::vector<Shape> shapes_in(const TopoDS_Shape& shape, TopAbs_ShapeEnum type,
                             const Shape& (*as)(const TopoDS_Shape&)) {
    std::vector<Shape> found;
    ShapeSet seen;
    for_each_part(shape, type, [&](const TopoDS_Shape& part) {
        if (seen.insert(part).second) found.push_back(as(part));
    });
    return found;
}

}  // namespace

std::vector<TopoDS_Face> faces_in(const TopoDS_Shape& shape) {
    return shapes_in<TopoDS_Face>(shape, TopAbs_FACE, TopoDS::Face);
}

std::vector<TopoDS_Edge> edges_in(const TopoDS_Shape& shape) {
    return shapes_in<TopoDS_Edge>(shape, TopAbs_EDGE, TopoDS::Edge);
}

std::vector<TopoDS_Vertex> vertices_in(const TopoDS_Shape& shape) {
    return shapes_in<TopoDS_Vertex>(shape, TopAbs_VERTEX, TopoDS::Vertex);
}

std::vector<TopoDS_Shape> parts_in(const TopoDS_Shape& shape) {
    // One walk, which passes over what it has met before, where a walk for each kind would meet each vertex
    // again at every use of each of its edges. Each kind comes in the order in which the walks would meet it.
    if (shape.IsNull()) return {};
    std::array<std::vector<TopoDS_Shape>, 3> kinds;
    ShapeSet seen;
    // A lambda cannot name itself, so it is handed itself as `self` in order to recurse.
    const auto walk = [&](const auto& self, const TopoDS_Shape& part) -> void {
        const TopAbs_ShapeEnum type = part.ShapeType();
        if (type == TopAbs_FACE || type == TopAbs_EDGE || type == TopAbs_VERTEX) {
            // Returning here also skips what lies below, which the first meeting has already
            // gathered. The same geometry at another location is a different part and is walked
            // anew.
            if (!seen.insert(part).second) return;
            kinds[type == TopAbs_FACE ? 0 : type == TopAbs_EDGE ? 1 : 2].push_back(part);
        }
        for (TopoDS_Iterator it(part); it.More(); it.Next()) self(self, it.Value());
    };
    walk(walk, shape);
    std::vector<TopoDS_Shape> parts = std::move(kinds[0]);
    parts.reserve(parts.size() + kinds[1].size() + kinds[2].size());
    std::ranges::move(kinds[1], std::back_inserter(parts));
    std::ranges::move(kinds[2], std::back_inserter(parts));
    return parts;
}

std::vector<TopoDS_Edge> edge_uses_in(const TopoDS_Face& face) {
    std::vector<TopoDS_Edge> uses;
    for_each_part(face, TopAbs_EDGE, [&](const TopoDS_Shape& part) {
        const TopoDS_Edge& edge = TopoDS::Edge(part);
        // An internal edge has the face on both sides and so counts as two uses; an external one
        // bounds nothing and is left out. Repeats are not dropped, since a seam must appear once
        // in each direction.
        if (edge.Orientation() == TopAbs_INTERNAL) {
            uses.push_back(TopoDS::Edge(edge.Oriented(TopAbs_FORWARD)));
            uses.push_back(TopoDS::Edge(edge.Oriented(TopAbs_REVERSED)));
        } else if (edge.Orientation() != TopAbs_EXTERNAL) {
            uses.push_back(edge);
        }
    });
    return uses;
}

TopoDS_Shape empty_compound() {
    // A default compound is null: the builder must give it its underlying shape before parts can
    // be added.
    TopoDS_Compound compound;
    BRep_Builder().MakeCompound(compound);
    return compound;
}

void add_to(TopoDS_Shape& container, const TopoDS_Shape& part) { BRep_Builder().Add(container, part); }

}  // namespace VEK::engine
