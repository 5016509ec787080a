/*
 * Turns the boundary or sharp edges of a caller's mesh into polylines. Each query hands a test to
 * `find_polylines`, which builds a temporary `FacetMesh`, lets `Chains` file the chosen edges
 * under their end vertices, and walks them into point lists. Edges are held by pointer, so that
 * mesh has to outlive the `Chains` made on it.
 */
#include "platform/vek/api/clashMesh.h"

#include "platform/vek/model/apiCall.h"
#include "platform/vek/ops/fit/facetMesh.h"

namespace VEK {
namespace {

using ops::FacetMesh;

/// Joins chosen edges of a mesh into polylines.
class Chains {
public:
    template <class Choose>
    Chains(const FacetMesh& mesh, Choose choose) : mesh_(mesh), at_vertex_(mesh.points().size()) {
        for (const FacetMesh::Edge& edge : mesh.edges()) {
            if (!choose(mesh, edge)) continue;
            for (const std::size_t end : edge.ends) at_vertex_[end].push_back(&edge);
        }
    }

    /// The open ones first: what is left then are closed rings.
    AD3_MESH::Polylines take_all() {
        AD3_MESH::Polylines polylines;
        for (const bool rings : {false, true}) {
            for (std::size_t vertex = 0; vertex < at_vertex_.size(); ++vertex) {
                // Vertices with one edge, or with three or more, start the first pass. Starting at
                // a passage then would cut an open polyline in two.
                if (is_passage(vertex) != rings) continue;
                for (const FacetMesh::Edge* edge : at_vertex_[vertex]) {
                    if (!taken_.contains(edge)) polylines.push_back(take_from(vertex, edge));
                }
            }
        }
        return polylines;
    }

private:
    bool is_passage(std::size_t vertex) const { return at_vertex_[vertex].size() == 2; }

    vek_array<position> take_from(std::size_t vertex, const FacetMesh::Edge* edge) {
        vek_array<position> polyline{mesh_.points()[vertex]};
        while (taken_.insert(edge).second) {
            vertex = edge->ends[edge->ends[0] == vertex ? 1 : 0];
            polyline.push_back(mesh_.points()[vertex]);
            // At an end or a branch `edge` stays the same, so the next insert fails and the walk
            // stops. For edges AB and BC, the walk from A adds B, switches to BC, adds C and stops
            // there.
            if (is_passage(vertex)) edge = at_vertex_[vertex][at_vertex_[vertex][0] == edge ? 1 : 0];
        }
        return polyline;
    }

    const FacetMesh& mesh_;
    std::vector<std::vector<const FacetMesh::Edge*>> at_vertex_;
    std::unordered_set<const FacetMesh::Edge*> taken_;
};

template <class Choose>
outcome find_polylines(const index_mesh_interface* source, AD3_MESH::Polylines& polylines, Choose choose) {
    polylines.clear();
    return catch_failure([&] {
        require(source != nullptr, error::kNullInput);
        const FacetMesh mesh(*source);
        polylines = Chains(mesh, choose).take_all();
    });
}

}  // namespace

outcome AD3_MESH::get_boundary_edges(Polylines& polylines) const {
    return find_polylines(mesh_, polylines, [](const FacetMesh&, const FacetMesh::Edge& edge) {
        return edge.facets.size() == 1;
    });
}

outcome AD3_MESH::get_sharp_edges(double angle, Polylines& polylines) const {
    return find_polylines(mesh_, polylines, [=](const FacetMesh& mesh, const FacetMesh::Edge& edge) {
        const unit_vector& first = mesh.facets()[edge.facets.front()].normal;
        return std::ranges::any_of(edge.facets, [&](std::size_t facet) {
            const unit_vector& other = mesh.facets()[facet].normal;
            // Facets are measured against the first one, and a zero normal has no direction to
            // compare. The bound itself is not sharp.
            return !first.is_zero() && !other.is_zero() && angle_between(first, other) > angle;
        });
    });
}

}  // namespace VEK
