#include "platform/vek/engine/shapeMaps.h"

#include <BRep_Builder.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

namespace VEK::engine {
namespace {

template <class Shape>
std::vector<Shape> shapes_in(const TopoDS_Shape& shape, TopAbs_ShapeEnum type,
                             const Shape& (*as)(const TopoDS_Shape&)) {
    std::vector<Shape> found;
    ShapeSet seen;
    for (TopExp_Explorer it(shape, type); it.More(); it.Next()) {
        if (seen.insert(it.Current()).second) found.push_back(as(it.Current()));
    }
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
    std::vector<TopoDS_Shape> parts;
    ShapeSet seen;
    for (const TopAbs_ShapeEnum type : {TopAbs_FACE, TopAbs_EDGE, TopAbs_VERTEX}) {
        for (TopExp_Explorer it(shape, type); it.More(); it.Next()) {
            if (seen.insert(it.Current()).second) parts.push_back(it.Current());
        }
    }
    return parts;
}

std::vector<TopoDS_Edge> edge_uses_in(const TopoDS_Face& face) {
    std::vector<TopoDS_Edge> uses;
    for (TopExp_Explorer it(face, TopAbs_EDGE); it.More(); it.Next()) {
        const TopoDS_Edge& edge = TopoDS::Edge(it.Current());
        if (edge.Orientation() == TopAbs_INTERNAL) {
            uses.push_back(TopoDS::Edge(edge.Oriented(TopAbs_FORWARD)));
            uses.push_back(TopoDS::Edge(edge.Oriented(TopAbs_REVERSED)));
        } else if (edge.Orientation() != TopAbs_EXTERNAL) {
            uses.push_back(edge);
        }
    }
    return uses;
}

TopoDS_Shape empty_compound() {
    TopoDS_Compound compound;
    BRep_Builder().MakeCompound(compound);
    return compound;
}

void add_to(TopoDS_Shape& container, const TopoDS_Shape& part) { BRep_Builder().Add(container, part); }

}  // namespace VEK::engine
