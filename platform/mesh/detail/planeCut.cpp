/*
 * Cuts triangles with a plane and tests points against an outline. clip() and slice() both start
 * from the signed heights in Crossings, which also hands out the vertices where edges meet the
 * plane. clip() rebuilds each triangle from its part at or below the plane, while slice() takes a
 * segment from each triangle that crosses and joins these into polylines. Lasso stands apart: it
 * flattens points along a view direction and counts edge crossings.
 */
#include "platform/mesh/detail/planeCut.h"

#include <algorithm>

#include "platform/mesh/detail/connectivity.h"

namespace PSC {
namespace {

/// The heights of a mesh's vertices over a plane, and the new vertices where its edges cross it.
class Crossings {
public:
    Crossings(const Soup& mesh, const Plane& plane) : vertices_(mesh.vertices) {
        // A vertex that only the rounding to floats took off the plane would leave a needle.
        const auto [low, high] = mesh.bounds();
        // Scales with the distance from the origin, as float rounding does: at 1000 units it is
        // about 0.00024. Heights within it become exactly 0, so the code below can compare with 0
        // directly.
        const double noise = 2 * std::numeric_limits<float>::epsilon() * std::max(length(low), length(high));
        for (const Vec vertex : vertices_) {
            const double height = dot(vertex - plane.point, plane.normal);
            heights_.push_back(std::abs(height) <= noise ? 0 : height);
        }
    }

    double height(Id vertex) const { return heights_[vertex]; }
    const std::vector<vec3>& vertices() const { return vertices_; }

    /// The vertex at which an edge meets the plane: one of its ends, or a new one.
    Id at(Id a, Id b) {
        if (heights_[a] == 0 || heights_[b] == 0) return heights_[a] == 0 ? a : b;
        // Puts the end below the plane first, so that both triangles at an edge find the same key
        // and share one new vertex.
        if (heights_[a] > 0) std::swap(a, b);
        const auto [known, is_new] = made_.try_emplace({a, b}, static_cast<Id>(vertices_.size()));
        if (is_new) {
            // With heights -1 and 3 the factor is -1 / -4, a quarter of the way up. New vertices
            // get no entry in heights_, so height() is only for the mesh's own.
            const Vec from = vertices_[a], to = vertices_[b];
            vertices_.push_back(
                (from + (to - from) * (heights_[a] / (heights_[a] - heights_[b]))).narrowed());
        }
        return known->second;
    }

private:
    std::vector<vec3> vertices_;
    std::vector<double> heights_;
    std::map<Segment, Id> made_;
};

}  // namespace

Derived clip(const Soup& mesh, const Plane& plane) {
    Crossings crossings(mesh, plane);
    Soup all;
    Ids sources;
    for (const Id id : mesh.all_triangles()) {
        const Triangle& triangle = mesh.triangles[id];
        const auto in_plane = [&](Id vertex) { return crossings.height(vertex) == 0; };
        if (std::ranges::all_of(triangle, in_plane) && dot(mesh.normal(id), plane.normal) <= 0) continue;

        Ids polygon;
        for (int k = 0; k < 3; ++k) {
            const Id from = triangle[k], to = triangle[(k + 1) % 3];
            if (crossings.height(from) <= 0) polygon.push_back(from);
            // Strictly opposite signs only: a corner in the plane is already pushed by the line
            // above. Heights -1, -1, 1 give four corners and so two triangles; 0, 1, 1 give one
            // corner and no triangle.
            if (crossings.height(from) * crossings.height(to) < 0) polygon.push_back(crossings.at(from, to));
        }
        for (std::size_t k = 2; k < polygon.size(); ++k) {
            all.triangles.push_back({polygon[0], polygon[k - 1], polygon[k]});
            sources.push_back(id);
        }
    }
    all.vertices = crossings.vertices();
    return {all.subset(all.all_triangles()), sources};
}

std::vector<std::vector<vec3>> slice(const Soup& mesh, const Plane& plane) {
    Crossings crossings(mesh, plane);
    // Without welding, chains would break wherever triangles meet at separate vertices of equal
    // position.
    const std::vector<Triangle> triangles = welded_triangles(mesh);
    std::vector<Segment> segments;
    // Vertices in the plane count as above it, unless the mesh then has nothing below: it stands on the
    // plane.
    for (const bool ties_are_above : {true, false}) {
        const auto is_above = [&](Id vertex) {
            return crossings.height(vertex) == 0 ? ties_are_above : crossings.height(vertex) > 0;
        };
        for (const Triangle& triangle : triangles) {
            Segment segment{kNoId, kNoId};
            for (int k = 0; k < 3; ++k) {
                const Id from = triangle[k], to = triangle[(k + 1) % 3];
                if (is_above(from) != is_above(to))
                    (is_above(from) ? segment.first : segment.second) = crossings.at(from, to);
            }
            // The ends are equal if the triangle does not cross, both being kNoId, or if it only
            // touches the plane at a corner, as with heights 0, -1, -1 in the first pass.
            if (segment.first != segment.second) segments.push_back(segment);
        }
        if (!segments.empty()) break;
    }

    std::vector<std::vector<vec3>> polylines;
    for (const Ids& chain : chains_of(segments)) {
        std::vector<vec3>& polyline = polylines.emplace_back();
        for (const Id vertex : chain) polyline.push_back(crossings.vertices()[vertex]);
    }
    return polylines;
}

// Crosses the view with whichever of the x and y axes it leans on less, so the product cannot
// vanish for a nonzero view. up_ is computed from across_, which therefore has to be declared
// first.
Lasso::Lasso(const std::vector<vec3>& points, const Vec& view)
    : across_(unit(cross(view, std::abs(view.x) < std::abs(view.y) ? Vec(1, 0, 0) : Vec(0, 1, 0)))),
      up_(unit(cross(view, across_))) {
    for (const vec3& point : points) corners_.push_back(flat(point));
}

bool Lasso::contains(const Vec& point) const {
    const auto [x, y] = flat(point);
    bool inside = false;
    for (std::size_t i = 0; i < corners_.size(); ++i) {
        const auto [ax, ay] = corners_[i];
        const auto [bx, by] = corners_[(i + 1) % corners_.size()];
        // Counts the edges to the right of the point; an odd number means inside. An edge level
        // with the point fails the first test, so the division never meets zero, and a repeated
        // first corner adds nothing.
        if ((ay > y) != (by > y) && x < ax + (bx - ax) * (y - ay) / (by - ay)) inside = !inside;
    }
    return inside;
}

}  // namespace PSC
