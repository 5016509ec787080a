/*
 * Copies a mesh into numbered points, facets and edges, and answers questions about how its facets
 * join. The constructor merges equal positions first, because facets count as neighbours only if
 * they share point numbers. Edges then collect the facets on them, which is what tells a smooth
 * edge from a feature, while outlines are found from the facets' corners alone.
 */
#include "platform/vek/ops/fit/facetMesh.h"

#include <algorithm>
#include <map>

#include "platform/vek/math/outcome.h"

namespace VEK::ops {

FacetMesh::FacetMesh(const index_mesh_interface& mesh) {
    std::map<std::array<double, 3>, std::size_t> number_at;
    std::vector<std::size_t> numbers;
    for (std::size_t vertex = 0; vertex < mesh.num_vertices(); ++vertex) {
        const position at = mesh.vertex_position(vertex);
        // Must come before the lookup: a coordinate that is not a number would break the ordering
        // of the map.
        require(at.is_finite());
        const auto [known, is_new] = number_at.try_emplace({at.x(), at.y(), at.z()}, m_points.size());
        if (is_new) m_points.push_back(at);
        // Maps the mesh's own vertex number to the merged one, so it grows for repeated positions
        // too.
        numbers.push_back(known->second);
    }

    std::map<std::pair<std::size_t, std::size_t>, std::size_t> edge_between;
    m_facets.resize(mesh.num_facets());
    for (std::size_t number = 0; number < m_facets.size(); ++number) {
        Facet& facet = m_facets[number];
        const std::size_t count = mesh.num_facet_vertices(number);
        for (std::size_t corner = 0; corner < count; ++corner) {
            const std::size_t vertex = mesh.facet_vertex_index(number, corner);
            require(vertex < numbers.size());
            facet.corners.push_back(numbers[vertex]);
        }
        vector area;
        for (std::size_t corner = 0; corner < count; ++corner) {
            const std::size_t from = facet.corners[corner], to = facet.corners[(corner + 1) % count];
            facet.centre += m_points[from].as_vector() / static_cast<double>(count);
            // Sums the fan of triangles from the first corner, which gives twice the area along
            // the normal. The corners of a unit square add 0, 1, 1 and 0.
            area += cross(m_points[from] - m_points[facet.corners[0]], m_points[to] - m_points[from]);
            // Merging can leave a side without length. It still counts in the centre, but gets no
            // edge.
            if (from == to) continue;
            const auto [known, is_new] = edge_between.try_emplace(std::minmax(from, to), m_edges.size());
            if (is_new) m_edges.push_back({{from, to}, {}});
            m_edges[known->second].facets.push_back(number);
            facet.edges.push_back(known->second);
        }
        if (area.len() > 0) facet.normal = unit_vector(area / area.len());
    }
}

bool FacetMesh::is_feature(std::size_t edge) const {
    const std::vector<std::size_t>& facets = m_edges[edge].facets;
    // One facet means a border, and three or more a branch.
    if (facets.size() != 2) return true;
    const unit_vector &a = m_facets[facets[0]].normal, &b = m_facets[facets[1]].normal;
    // A facet without area has no direction to compare, so it makes no feature. Sides of a regular
    // 12-sided prism turn by 0.52 and stay smooth; those of an 8-sided one turn by 0.79 and do
    // not.
    return !a.is_zero() && !b.is_zero() && angle_between(a, b) > kFeatureAngle;
}

std::vector<std::vector<std::size_t>> FacetMesh::outlines(std::span<const std::size_t> region) const {
    // A side is on an outline unless another runs back along it.
    std::multimap<std::size_t, std::size_t> sides;
    for (const std::size_t facet : region) {
        const std::vector<std::size_t>& corners = m_facets[facet].corners;
        for (std::size_t corner = 0; corner < corners.size(); ++corner) {
            const std::size_t from = corners[corner], to = corners[(corner + 1) % corners.size()];
            // Facets 0 1 2 and 0 2 3 cancel the side between 0 and 2, which leaves the loop 0 1 2
            // 3 0.
            const auto [first, last] = sides.equal_range(to);
            const auto back =
                std::find_if(first, last, [&](const auto& side) { return side.second == from; });
            if (back != last) {
                sides.erase(back);
            } else if (from != to) {
                sides.emplace(from, to);
            }
        }
    }
    std::vector<std::vector<std::size_t>> loops;
    while (!sides.empty()) {
        std::vector<std::size_t>& loop = loops.emplace_back(1, sides.begin()->first);
        do {
            // Each vertex keeps as many sides in as out, since facets are closed and cancelling
            // takes one of both. So there is a side to extract until the walk is back at its
            // start.
            loop.push_back(sides.extract(loop.back()).mapped());
        } while (loop.back() != loop.front());
    }
    return loops;
}

}  // namespace VEK::ops
