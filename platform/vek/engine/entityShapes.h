#pragma once

#include <vector>

#include <Bnd_Box.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Vertex.hxx>

// The engine data of the entities. They are immutable, and roll with their entities. Neighbours share engine
// edges and vertices; two top-level entities never do.
namespace VEK::engine {

struct VertexShape {
    TopoDS_Vertex vertex;
};

struct EdgeShape {
    /// Takes the box from the pieces.
    explicit EdgeShape(std::vector<TopoDS_Edge> pieces);

    /// From the EDGE's start to its end, and oriented so. Empty for an edge without a curve.
    std::vector<TopoDS_Edge> pieces;
    /// Holds the edge with its tolerance. It is not tight.
    Bnd_Box bounds;
};

struct FaceShape {
    /// Takes the box from the pieces.
    explicit FaceShape(std::vector<TopoDS_Face> pieces);
    FaceShape(std::vector<TopoDS_Face> pieces, const Bnd_Box& bounds);

    /// Each is oriented as the FACE is. Their wires also hold seams, pole edges and the edges between the
    /// pieces.
    std::vector<TopoDS_Face> pieces;
    /// Holds the face with its tolerance. It is not tight.
    Bnd_Box bounds;
};

}  // namespace VEK::engine
