/*
 * Works out how the triangles of a mesh hang together, and mends winding and open borders.
 * EdgeTable groups triangle sides by edge, and from it come the borders, the test for closedness
 * and the neighbours that orient walks. is_closed and orient see through duplicated vertices by
 * way of welded_triangles, which keeps the order of the triangles, so a triangle id means the same
 * in both lists. components_of and weld_borders go by the mesh's own vertex ids.
 */
#include "platform/mesh/detail/connectivity.h"

#include <algorithm>
#include <numeric>
#include <tuple>

#include <boost/pending/disjoint_sets.hpp>

namespace PSC {
namespace {

Segment undirected(const Segment& segment) { return std::minmax(segment.first, segment.second); }

bool has_repeated_corner(const Triangle& t) { return t[0] == t[1] || t[1] == t[2] || t[2] == t[0]; }

/// A triangle across an edge that only the two share, and whether the two are wound alike.
struct Neighbour {
    Id triangle;
    bool agrees;
};

std::vector<std::vector<Neighbour>> manifold_neighbours(const std::vector<Triangle>& triangles,
                                                        const Ids& all) {
    std::vector<std::vector<Neighbour>> neighbours(triangles.size());
    const EdgeTable table(triangles, all);
    for (const std::vector<EdgeTable::Side>& sides : table.edges()) {
        // A border edge has no neighbour to offer, and with three or more sides no pair stands
        // out.
        if (sides.size() != 2) continue;
        // Triangles wound alike run along their common edge in opposite directions: (1, 2) against
        // (2, 1) agrees, (1, 2) twice does not.
        const bool agrees = sides[0].ends != sides[1].ends;
        neighbours[sides[0].triangle].push_back({sides[1].triangle, agrees});
        neighbours[sides[1].triangle].push_back({sides[0].triangle, agrees});
    }
    return neighbours;
}

}  // namespace

// Joins only exactly equal coordinates, under the first id. With vertices 0 and 2 in one place,
// twin becomes {0, 1, 0}. Triangles may come out with repeated corners, which EdgeTable skips.
std::vector<Triangle> welded_triangles(const Soup& mesh) {
    std::map<std::tuple<float, float, float>, Id> first_at;
    Ids twin;
    for (const auto& [x, y, z] : mesh.vertices) {
        twin.push_back(first_at.try_emplace({x, y, z}, static_cast<Id>(twin.size())).first->second);
    }
    std::vector<Triangle> triangles;
    for (const auto& [a, b, c] : mesh.triangles) triangles.push_back({twin[a], twin[b], twin[c]});
    return triangles;
}

EdgeTable::EdgeTable(const std::vector<Triangle>& triangles, const Ids& chosen) {
    std::vector<Side> sides;
    for (const Id id : chosen) {
        const Triangle& triangle = triangles[id];
        if (has_repeated_corner(triangle)) continue;
        for (int k = 0; k < 3; ++k) sides.push_back({{triangle[k], triangle[(k + 1) % 3]}, id});
    }
    // Brings the sides of one edge next to each other for the loop below. Being stable, it keeps
    // them in the order of chosen, which settles the side that border reports.
    std::ranges::stable_sort(sides, {}, [](const Side& side) { return undirected(side.ends); });
    for (const Side& side : sides) {
        if (edges_.empty() || undirected(edges_.back().front().ends) != undirected(side.ends))
            edges_.emplace_back();
        edges_.back().push_back(side);
    }
}

std::vector<Segment> EdgeTable::border() const {
    std::vector<Segment> segments;
    for (const std::vector<Side>& sides : edges_) {
        // An odd count makes a border: 1 or 3 sides are reported, 2 or 4 are not. The segment runs
        // as its first triangle does.
        if (sides.size() % 2 == 1) segments.push_back(sides.front().ends);
    }
    return segments;
}

bool is_closed(const Soup& mesh) {
    return EdgeTable(welded_triangles(mesh), mesh.all_triangles()).border().empty();
}

std::vector<Ids> chains_of(const std::vector<Segment>& segments) {
    // At each vertex, the segments that leave it come first: a chain follows their direction where it can.
    std::map<Id, std::vector<std::size_t>> waiting;
    for (std::size_t i = 0; i < segments.size(); ++i) waiting[segments[i].first].push_back(i);
    for (std::size_t i = 0; i < segments.size(); ++i) waiting[segments[i].second].push_back(i);

    const auto extend = [&](Ids& chain) {
        // Stops at a dead end or once the chain is back at its start. A chain of one vertex is
        // trivially at its start, hence the test of the size.
        while (!waiting[chain.back()].empty() && (chain.size() == 1 || chain.back() != chain.front())) {
            const std::size_t taken = waiting[chain.back()].front();
            const auto [from, to] = segments[taken];
            std::erase(waiting[from], taken);
            std::erase(waiting[to], taken);
            chain.push_back(from == chain.back() ? to : from);
        }
    };
    std::vector<Ids> chains;
    for (const Segment& segment : segments) {
        if (waiting[segment.first].empty()) continue;
        Ids& chain = chains.emplace_back(Ids{segment.first});
        // The chain grows from its last vertex, then is reversed to grow from its first: (2, 3),
        // (1, 2) gives 2 3, then 3 2 1, and at last 1 2 3. A closed chain ends with its first
        // vertex repeated.
        extend(chain);
        std::ranges::reverse(chain);
        extend(chain);
        std::ranges::reverse(chain);
    }
    return chains;
}

std::vector<Ids> components_of(const Soup& mesh) {
    boost::disjoint_sets_with_storage<> sets(mesh.vertices.size());
    for (const auto& [a, b, c] : mesh.triangles) {
        // Triangles that share one vertex id are joined even without a common edge; equal
        // positions under different ids do not join.
        sets.union_set(a, b);
        sets.union_set(a, c);
    }
    std::vector<Ids> components;
    Ids numbers(mesh.vertices.size(), kNoId);
    for (const Id triangle : mesh.all_triangles()) {
        Id& number = numbers[sets.find_set(mesh.triangles[triangle][0])];
        if (number == kNoId) {
            number = static_cast<Id>(components.size());
            components.emplace_back();
        }
        components[number].push_back(triangle);
    }
    return components;
}

Mass mass_of(const Soup& mesh, const Ids& triangles) {
    Mass mass;
    if (triangles.empty()) return mass;
    // About a point of the mesh, so that its distance from the origin costs no digits.
    const Vec apex = mesh.corners(triangles.front())[0];
    for (const Id triangle : triangles) {
        const auto [a, b, c] = mesh.corners(triangle);
        // Signed volume of the tetrahedron between apex and the triangle: unit edges along x, y
        // and z give 1/6. Over a closed surface wound outward these sum to the enclosed volume.
        const double volume = dot(a - apex, cross(b - apex, c - apex)) / 6;
        mass.volume += volume;
        mass.moment = mass.moment + (a + b + c + apex) * (volume / 4);
    }
    return mass;
}

void orient(Soup& mesh) {
    const std::vector<Triangle> welded = welded_triangles(mesh);
    const std::vector<std::vector<Neighbour>> neighbours = manifold_neighbours(welded, mesh.all_triangles());
    std::vector<std::optional<bool>> turned(welded.size());
    for (const Id seed : mesh.all_triangles()) {
        if (turned[seed].has_value()) continue;
        Ids part{seed};
        turned[seed] = false;
        std::size_t turns = 0;
        for (std::size_t next = 0; next < part.size(); ++next) {
            for (const auto& [triangle, agrees] : neighbours[part[next]]) {
                if (turned[triangle].has_value()) continue;
                // Beside an unturned triangle this one is turned if the two disagree, beside a
                // turned one if they agree, because neighbours describes the winding before any
                // turn.
                turned[triangle] = *turned[part[next]] == agrees;
                part.push_back(triangle);
                if (!*turned[triangle]) continue;
                flip(mesh.triangles[triangle]);
                ++turns;
            }
        }
        const bool closed = EdgeTable(welded, part).border().empty();
        // A closed part must enclose a positive volume. An open one keeps the winding of its
        // majority: with 3 of 5 turned, 6 > 5 flips all of them, which leaves only 2 changed.
        if (closed ? mass_of(mesh, part).volume < 0 : 2 * turns > part.size()) {
            for (const Id triangle : part) flip(mesh.triangles[triangle]);
        }
    }
}

Derived weld_borders(const Soup& mesh, double tolerance) {
    Ids border;
    for (const auto& [from, to] : EdgeTable(mesh.triangles, mesh.all_triangles()).border())
        border.insert(border.end(), {from, to});
    // Along a direction that the sides of a part are unlikely to be square to.
    const auto height = [&](Id vertex) { return dot(mesh.vertices[vertex], unit({0.57, 0.31, 0.76})); };
    // The vertex id breaks ties, so that repeats of one vertex lie side by side.
    std::ranges::sort(border, {}, [&](Id vertex) { return std::pair(height(vertex), vertex); });

    Ids twin(mesh.vertices.size());
    std::iota(twin.begin(), twin.end(), 0);
    for (std::size_t i = 0; i < border.size(); ++i) {
        // A vertex already merged takes no others, so twin never has to be followed twice. At
        // tolerance 0.1, of points met at 0, 0.08 and 0.16 along a line, the second joins the
        // first and the third stays.
        if (twin[border[i]] != border[i]) continue;
        // Heights along a unit direction differ by no more than the distance does, so past the
        // tolerance no later vertex can match.
        for (std::size_t j = i + 1; j < border.size() && height(border[j]) - height(border[i]) <= tolerance;
             ++j) {
            const double gap = length(Vec(mesh.vertices[border[i]]) - mesh.vertices[border[j]]);
            if (twin[border[j]] == border[j] && gap <= tolerance) twin[border[j]] = border[i];
        }
    }

    Soup welded = mesh;
    Ids kept;
    for (const Id id : mesh.all_triangles()) {
        for (Id& corner : welded.triangles[id]) corner = twin[corner];
        // Merging can collapse a triangle; it is dropped, and kept holds the old ids of the rest.
        if (!has_repeated_corner(welded.triangles[id])) kept.push_back(id);
    }
    return {welded.subset(kept), kept};
}

}  // namespace PSC
