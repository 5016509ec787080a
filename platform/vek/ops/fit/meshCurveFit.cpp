/*
 * Finds lines, circles and corners along the feature edges of a mesh. The edges are gathered into
 * a graph, and the one nearest to the point of interest is extended both ways into a chain that
 * ends at corners or closes into a ring. A line and a circle are then each fitted to as long a run
 * of that chain as the tolerance allows, and the one that covers more points is kept. If there is
 * no feature edge, no corner or no fit, the search fails with error::kNotFound.
 */
#include <algorithm>
#include <deque>
#include <map>

#include "platform/vek/math/outcome.h"
#include "platform/vek/ops/fit/meshFit.h"

namespace VEK::ops {
namespace {

/// The sharp and border edges of a mesh, as a graph.
class Features {
public:
    // Keeps a reference to the mesh's points, so the mesh has to outlive this object.
    explicit Features(const FacetMesh& mesh) : m_points(mesh.points()) {
        for (std::size_t edge = 0; edge < mesh.edges().size(); ++edge) {
            if (!mesh.is_feature(edge)) continue;
            const auto [from, to] = m_edges.emplace_back(mesh.edges()[edge].ends);
            m_neighbours[from].push_back(to);
            m_neighbours[to].push_back(from);
        }
        require(!m_edges.empty(), error::kNotFound);
    }

    position nearest_corner(const position& point) const {
        std::vector<position> corners;
        for (const auto& [vertex, neighbours] : m_neighbours) {
            if (is_corner(vertex)) corners.push_back(m_points[vertex]);
        }
        require(!corners.empty(), error::kNotFound);
        return std::ranges::min(corners, {}, [&](const position& corner) { return distance(corner, point); });
    }

    /// The points from corner to corner through the nearest edge, which starts at the place `start` among
    /// them. A ring repeats its first point, and has that edge in the middle.
    std::vector<position> nearest_chain(const position& point, std::size_t& start) const {
        const auto [from, to] = std::ranges::min(m_edges, {}, [&](const std::array<std::size_t, 2>& ends) {
            const vector along = m_points[ends[1]] - m_points[ends[0]];
            // The division holds because a mesh edge joins two different positions. Clamping
            // measures to the edge itself, not to the line that it lies on.
            const double t = std::clamp(dot(point - m_points[ends[0]], along) / along.len_sq(), 0.0, 1.0);
            return distance(point, m_points[ends[0]] + along * t);
        });
        std::deque<std::size_t> chain{from, to};
        const auto can_grow = [&](std::size_t end) {
            return chain.front() != chain.back() && !is_corner(end);
        };
        start = 0;
        while (can_grow(chain.front()) || can_grow(chain.back())) {
            // The back grows first, and the front is then tested again, since that step may have
            // closed the ring. In a smooth ring of 12 edges the sixth step at the back meets the
            // front, which leaves 13 points and start = 5.
            if (can_grow(chain.back())) chain.push_back(beyond(chain.back(), chain[chain.size() - 2]));
            if (!can_grow(chain.front())) continue;
            chain.push_front(beyond(chain.front(), chain[1]));
            // Each point put in front shifts the nearest edge by one place.
            ++start;
        }
        std::vector<position> points;
        for (const std::size_t vertex : chain) points.push_back(m_points[vertex]);
        return points;
    }

private:
    bool is_corner(std::size_t vertex) const {
        const std::vector<std::size_t>& around = m_neighbours.at(vertex);
        // With exactly two neighbours, the vertex is a corner if the path through it turns by more
        // than the feature angle.
        return around.size() != 2 || angle_between(m_points[vertex] - m_points[around[0]],
                                                   m_points[around[1]] - m_points[vertex]) > kFeatureAngle;
    }

    // Valid only for a vertex with two neighbours, which can_grow ensures by stopping at corners.
    std::size_t beyond(std::size_t vertex, std::size_t previous) const {
        const std::vector<std::size_t>& around = m_neighbours.at(vertex);
        return around[0] == previous ? around[1] : around[0];
    }

    const std::vector<position>& m_points;
    std::vector<std::array<std::size_t, 2>> m_edges;
    std::map<std::size_t, std::vector<std::size_t>> m_neighbours;
};

// The points are a view into the chain, which must outlive the run.
struct Run {
    std::unique_ptr<curve> equation;
    std::span<const position> points;
};

/// The longest run of `chain` round the edge at `start` that `fit` gets within the tolerance, from `least`
/// points on.
template <class Fit>
Run longest_run(std::span<const position> chain, std::size_t start, std::size_t least, double tolerance,
                Fit fit) {
    Run best;
    std::size_t first = 0, count = 0;
    // Tries one stretch of the chain and, if it fits, makes it the best so far. A failed try
    // changes nothing, so the loops below can go on from the last success.
    const auto accepts = [&](std::size_t from, std::size_t size) {
        if (from + size > chain.size()) return false;
        const std::span<const position> points = chain.subspan(from, size);
        std::unique_ptr<curve> equation = fit(points);
        const auto is_near = [&](const position& point) {
            return equation->test_point_tol(point, tolerance);
        };
        // The null test has to come first, as is_near uses the equation.
        if (!equation || !std::ranges::all_of(points, is_near)) return false;
        best = {std::move(equation), points};
        std::tie(first, count) = std::pair(from, size);
        return true;
    };
    // The whole chain may be accepted with fewer points than `least`: for a circle that asks for
    // 5, a chain of 3 will do. A shorter stretch of a longer chain still needs all 5.
    if (chain.size() >= std::min<std::size_t>(least, 3) && accepts(0, chain.size())) return best;
    // Slides a stretch of `least` points back while it still holds both ends of the nearest edge.
    // For 5 points that allows starts from 0 to 3 places before it; for 2 points, only the edge
    // itself.
    for (std::size_t before = 0; before + 2 <= least && before <= start && !best.equation; ++before)
        accepts(start - before, least);
    // Adds one point at a time, at the back if possible and otherwise at the front, and refits the
    // whole stretch. It ends when neither side can be added.
    while (best.equation && (accepts(first, count + 1) || (first > 0 && accepts(first - 1, count + 1)))) {
    }
    return best;
}

// Without a filter the request needs at least one seed.
position focus(const FacetMesh& mesh, const MeshFitRequest& request) {
    return request.filter ? request.filter->centre : mesh.facets()[request.seeds.front()].centre;
}

}  // namespace

std::unique_ptr<curve> fit_feature_curve(const FacetMesh& mesh, const MeshFitRequest& request) {
    std::size_t start = 0;
    const std::vector<position> chain = Features(mesh).nearest_chain(focus(mesh, request), start);
    Run line = longest_run(chain, start, 2, request.tolerance, fit_line);
    // Any three points lie on a circle, and so do the four of a symmetric corner.
    Run arc = longest_run(chain, start, 5, request.tolerance, fit_circle);
    // On a tie the line wins, so a circle has to cover more points than it.
    Run& run = arc.points.size() > line.points.size() ? arc : line;
    require(run.equation != nullptr, error::kNotFound);

    // A closed run keeps the whole circle. Otherwise the parameter is followed from point to
    // point, with the last value as the guess for the next, so that an arc across the seam gets a
    // range without a jump.
    if (run.points.front() != run.points.back()) {
        const double low = run.equation->param(run.points.front());
        double high = low;
        for (const position& point : run.points) high = run.equation->param(point, high);
        run.equation->limit({low, high});
    }
    return std::move(run.equation);
}

position nearest_corner(const FacetMesh& mesh, const MeshFitRequest& request) {
    return Features(mesh).nearest_corner(focus(mesh, request));
}

}  // namespace VEK::ops
