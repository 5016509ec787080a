#pragma once

#include <cstddef>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <TopAbs_ShapeEnum.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Vertex.hxx>

namespace VEK::engine {

/// Shapes as keys: orientation does not count. Never let the order of such a container reach a result.
struct ShapeHash {
    std::size_t operator()(const TopoDS_Shape& shape) const noexcept {
        return reinterpret_cast<std::size_t>(shape.TShape().get());
    }
};
struct SameShape {
    bool operator()(const TopoDS_Shape& a, const TopoDS_Shape& b) const { return a.IsSame(b); }
};

template <class Value>
using ShapeMap = std::unordered_map<TopoDS_Shape, Value, ShapeHash, SameShape>;
using ShapeSet = std::unordered_set<TopoDS_Shape, ShapeHash, SameShape>;

/// Calls `visit` on each part of `shape` of type `kind`, itself included, in the order and with the
/// orientation and place in which the engine's explorer meets them, and looks inside no part of type `avoid`,
/// `shape` included. The explorer takes its stack from the heap for every walk, which counted where a walk is
/// short.
template <class Visit>
void for_each_part(const TopoDS_Shape& shape, TopAbs_ShapeEnum kind, Visit&& visit,
                   TopAbs_ShapeEnum avoid = TopAbs_SHAPE) {
    if (shape.IsNull() || kind == TopAbs_SHAPE || shape.ShapeType() > kind) return;
    if (shape.ShapeType() == kind) return visit(shape);
    if (shape.ShapeType() == avoid) return;
    const auto walk = [&](const auto& self, const TopoDS_Shape& whole) -> void {
        for (TopoDS_Iterator it(whole); it.More(); it.Next()) {
            const TopoDS_Shape& part = it.Value();
            const TopAbs_ShapeEnum type = part.ShapeType();
            if (type == kind) {
                visit(part);
            } else if (type < kind && type != avoid) {
                self(self, part);
            }
        }
    };
    walk(walk, shape);
}

/// The faces, edges or vertices in `shape`, itself included: each once, oriented as first met.
std::vector<TopoDS_Face> faces_in(const TopoDS_Shape& shape);
std::vector<TopoDS_Edge> edges_in(const TopoDS_Shape& shape);
std::vector<TopoDS_Vertex> vertices_in(const TopoDS_Shape& shape);
/// The faces, then the edges, then the vertices.
std::vector<TopoDS_Shape> parts_in(const TopoDS_Shape& shape);
/// The edges of `face`, each oriented with the face on its left. A seam or slit comes once each way.
std::vector<TopoDS_Edge> edge_uses_in(const TopoDS_Face& face);

inline bool is_reversed(const TopoDS_Shape& shape) { return shape.Orientation() == TopAbs_REVERSED; }

/// `shape`, turned round if `reverse` is set.
template <class Shape>
Shape reversed_if(bool reverse, Shape shape) {
    if (reverse) shape.Reverse();
    return shape;
}

TopoDS_Shape empty_compound();
/// Adds `part` to a compound, shell or wire that no entity holds yet.
void add_to(TopoDS_Shape& container, const TopoDS_Shape& part);

template <class Shapes>
TopoDS_Shape compound_of(const Shapes& shapes) {
    TopoDS_Shape compound = empty_compound();
    for (const TopoDS_Shape& shape : shapes) add_to(compound, shape);
    return compound;
}

}  // namespace VEK::engine
