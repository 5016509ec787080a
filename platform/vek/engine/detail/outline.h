#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "platform/vek/engine/detail/lineage.h"

namespace VEK::engine {

/// The entities that a patch stands for: its engine topology with everything hidden that only the engine
/// needs. Edges and vertices are named by their places in the lists.
struct Outline {
    struct Vertex {
        TopoDS_Vertex shape;
        Heritage heritage;
    };
    struct Edge {
        std::vector<TopoDS_Edge> pieces;  ///< As in `EdgeShape`.
        std::size_t start;
        std::size_t end;
        Heritage heritage;
    };
    struct Coedge {
        std::size_t edge;
        bool reversed;
    };
    using Loop = std::vector<Coedge>;
    struct Face {
        std::vector<TopoDS_Face> pieces;
        Sides sides;
        std::vector<Loop> loops;
        Heritage heritage;
    };

    std::vector<Face> faces;
    std::vector<Edge> edges;
    std::vector<Vertex> vertices;
    std::vector<Coedge> wire_coedges;
};

/// Changes no entity. Call it inside a guard.
Outline outline_of(Incidence result, const Lineage& lineage, const Provenance& provenance,
                   const Scope& scope);

/// Where it is easy, replaces the pieces of an edge or face by one engine shape, and drops hidden slits: the
/// engine's blends and offsets do better without them. None where `given` stays as it is. Call it inside a
/// guard.
std::optional<Outline> consolidated(const Outline& given, const Scope& scope);

}  // namespace VEK::engine
