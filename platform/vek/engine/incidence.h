#pragma once

#include <cstddef>
#include <vector>

#include "platform/vek/engine/commit.h"
#include "platform/vek/engine/probe.h"

namespace VEK::engine {

/// The engine faces, edges and vertices of a patch, numbered in the order met, with what meets what.
struct Incidence {
    /// An edge in the boundary of a face, which lies to its left.
    struct Use {
        std::size_t face;
        std::size_t edge;
        bool reversed;
    };
    struct Face {
        TopoDS_Face shape;
        Sides sides;
        std::vector<std::size_t> uses;
        std::vector<std::size_t> inner_vertices;  ///< Those that lie in the face on no edge.
    };
    struct Edge {
        TopoDS_Edge shape;  ///< Unreversed.
        std::size_t start;
        std::size_t end;
        bool is_pole;
        std::vector<std::size_t> uses;
    };
    struct Vertex {
        TopoDS_Vertex shape;
        std::vector<std::size_t> edges;  ///< A closed edge comes twice.
    };
    struct WireEdge {
        std::size_t edge;
        bool reversed;
    };

    Incidence() = default;
    /// Wire edges and lone vertices that are also in a face are not listed as such.
    explicit Incidence(const Patch& patch);

    /// Returns the number of the face.
    std::size_t add(const SidedFace& face);
    std::size_t add(const TopoDS_Edge& edge);
    std::size_t add(const TopoDS_Vertex& vertex);
    /// Turns a face round, with its uses.
    void flip(std::size_t face);

    Wing wing(std::size_t use) const;

    std::vector<Face> faces;
    std::vector<Use> uses;
    std::vector<Edge> edges;
    std::vector<Vertex> vertices;
    std::vector<WireEdge> wire_edges;
    std::vector<std::size_t> lone_vertices;

private:
    std::size_t add(const SidedFace& face, const std::vector<TopoDS_Edge>& edge_uses);

    ShapeMap<std::size_t> m_numbers;  ///< Of the edges and of the vertices.
};

}  // namespace VEK::engine
