#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include "platform/vek/model/indexMesh.h"

namespace VEK::ops {

/// A caller's mesh as it is now, with equal positions taken for one vertex, and with its edges.
class FacetMesh {
public:
    struct Facet {
        std::vector<std::size_t> corners;
        std::vector<std::size_t> edges;  ///< Of the sides that have a length, in order.
        position centre;
        unit_vector normal;  ///< Zero for a facet without area.
    };
    struct Edge {
        std::array<std::size_t, 2> ends;  ///< In the direction of the first facet.
        std::vector<std::size_t> facets;
    };

    /// Fails for a vertex number that is out of range, and for a position that is not finite.
    /// Fails with `error::kBadArgument`.
    explicit FacetMesh(const index_mesh_interface& mesh);

    const std::vector<position>& points() const { return m_points; }
    const std::vector<Facet>& facets() const { return m_facets; }
    const std::vector<Edge>& edges() const { return m_edges; }

    /// Whether the mesh ends, branches or bends sharply at an edge.
    bool is_feature(std::size_t edge) const;

    /// `seeds`, then the facets that are reached from them through the edges that `crosses` accepts.
    template <class Crosses>
    std::vector<std::size_t> spread(std::span<const std::size_t> seeds, Crosses crosses) const {
        std::vector<bool> reached(m_facets.size());
        std::vector<std::size_t> region;
        const auto reach = [&](std::size_t facet) {
            if (!reached[facet]) region.push_back(facet);
            reached[facet] = true;
        };
        for (const std::size_t seed : seeds) reach(seed);
        for (std::size_t next = 0; next < region.size(); ++next) {
            for (const std::size_t edge : m_facets[region[next]].edges) {
                for (const std::size_t across : m_edges[edge].facets) {
                    if (!reached[across] && crosses(edge, across)) reach(across);
                }
            }
        }
        return region;
    }

    /// The outlines of a set of facets, as vertex numbers with the facets on their left. Each repeats its
    /// first.
    std::vector<std::vector<std::size_t>> outlines(std::span<const std::size_t> region) const;

private:
    std::vector<position> m_points;
    std::vector<Facet> m_facets;
    std::vector<Edge> m_edges;
};

/// Facets or edges that turn by more than this meet in a feature, and are no approximation of one smooth
/// thing.
inline constexpr double kFeatureAngle = 0.7;

}  // namespace VEK::ops
