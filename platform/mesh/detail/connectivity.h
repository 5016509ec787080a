#pragma once

#include <utility>
#include <vector>

#include "platform/mesh/detail/triangleMesh.h"

namespace PSC {

using Segment = std::pair<Id, Id>;

/// The same triangles on the first vertex of each position.
std::vector<Triangle> welded_triangles(const Soup& mesh);

/// The sides of some triangles, less those that have no length, grouped by the edge that they lie on.
class EdgeTable {
public:
    struct Side {
        Segment ends;  ///< In the direction of the triangle.
        Id triangle;
    };

    EdgeTable(const std::vector<Triangle>& triangles, const Ids& chosen);

    const std::vector<std::vector<Side>>& edges() const { return edges_; }
    /// The edges at which the triangles end, each as one of them runs along it.
    std::vector<Segment> border() const;

private:
    std::vector<std::vector<Side>> edges_;
};

/// Whether the triangles leave no border once equal positions are taken for one vertex.
bool is_closed(const Soup& mesh);

/// Joins segments into chains that are as long as can be. One that closes repeats its first vertex.
std::vector<Ids> chains_of(const std::vector<Segment>& segments);

/// The sets of triangles that shared vertices connect, by their lowest triangles.
std::vector<Ids> components_of(const Soup& mesh);

/// The signed volume under some triangles, and its moment about the origin.
struct Mass {
    double volume = 0;
    Vec moment;
};
Mass mass_of(const Soup& mesh, const Ids& triangles);

/// Turns triangles until each connected part is wound one way: outwards if it is closed, else as most of it
/// was.
void orient(Soup& mesh);
inline void flip(Triangle& triangle) { std::swap(triangle[1], triangle[2]); }

/// Welds the border vertices that lie within `tolerance` of each other, and drops the triangles that
/// collapse.
Derived weld_borders(const Soup& mesh, double tolerance);

}  // namespace PSC
