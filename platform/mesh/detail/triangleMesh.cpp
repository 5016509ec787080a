/*
 * Supplies the measurements of an indexed triangle list and carries face groups and attributes
 * through an edit. Float coordinates are widened to doubles before the arithmetic. The second
 * `TriangleMesh` constructor takes the edited soup, looks up values per triangle through
 * `sources`, and interpolates values per vertex inside the source triangle. It needs one entry in
 * `sources` for each triangle of the edited soup.
 */
#include "platform/mesh/detail/triangleMesh.h"

#include <algorithm>
#include <numeric>

namespace PSC {
namespace {

/// The value of a vertex attribute at a point of a triangle.
vec3 interpolate(const Soup& mesh, Id triangle, const std::vector<vec3>& values, const vec3& point) {
    const Triangle& ids = mesh.triangles[triangle];
    // An exact match returns the stored value without rounding, so vertices that an edit left in
    // place keep their attributes unchanged.
    for (const Id id : ids) {
        if (mesh.vertices[id] == point) return values[id];
    }
    const std::array<Vec, 3> corners = mesh.corners(triangle);
    const Vec whole = mesh.area_vector(triangle);
    // Without area there is nothing to divide by below, so the first corner stands for the whole
    // triangle.
    if (dot(whole, whole) == 0) return values[ids[0]];
    Vec sum;
    for (int k = 0; k < 3; ++k) {
        // Each corner weighs as much as the part of the area opposite to it. For corners (0,0,0),
        // (1,0,0), (0,1,0) and the point (0.25,0.25,0) the weights are 0.5, 0.25 and 0.25.
        const Vec part = cross(corners[(k + 1) % 3] - point, corners[(k + 2) % 3] - point);
        sum = sum + Vec(values[ids[k]]) * (dot(part, whole) / dot(whole, whole));
    }
    return sum.narrowed();
}

Ids inherited(const Ids& values, const Ids& sources, Id fallback) {
    Ids result;
    for (const Id source : sources) result.push_back(source == kNoId ? fallback : values[source]);
    return result;
}

}  // namespace

std::array<Vec, 3> Soup::corners(Id triangle) const {
    const auto [a, b, c] = triangles[triangle];
    return {vertices[a], vertices[b], vertices[c]};
}

Vec Soup::area_vector(Id triangle) const {
    const auto [a, b, c] = corners(triangle);
    return cross(b - a, c - a);
}

Vec Soup::centroid(Id triangle) const {
    const auto [a, b, c] = corners(triangle);
    return (a + b + c) * (1.0 / 3);
}

Ids Soup::all_triangles() const {
    Ids ids(triangles.size());
    std::iota(ids.begin(), ids.end(), 0);
    return ids;
}

std::array<Vec, 2> Soup::bounds() const {
    // Without vertices both corners are zero, which makes `diagonal` 0 too.
    if (vertices.empty()) return {};
    Vec low = vertices.front(), high = low;
    for (const Vec v : vertices) {
        low = {std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z)};
        high = {std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z)};
    }
    return {low, high};
}

double Soup::diagonal() const {
    const auto [low, high] = bounds();
    return length(high - low);
}

Soup Soup::subset(const Ids& kept) const {
    Soup part;
    Ids numbers(vertices.size(), kNoId);
    for (const Id triangle : kept) {
        // The corners are renumbered in the copy. Keeping only triangle (5,3,9) gives (0,1,2),
        // with the old vertices 5, 3 and 9 in that order.
        for (Id& corner : part.triangles.emplace_back(triangles[triangle])) {
            if (numbers[corner] == kNoId) {
                numbers[corner] = static_cast<Id>(part.vertices.size());
                part.vertices.push_back(vertices[corner]);
            }
            corner = numbers[corner];
        }
    }
    return part;
}

// The base is built first, so `triangles` already holds the moved data when the groups are sized.
TriangleMesh::TriangleMesh(Soup soup) : Soup(std::move(soup)), face_groups(triangles.size(), 0) {}

TriangleMesh::TriangleMesh(const TriangleMesh& original, const Derived& derived) : Soup(derived.soup) {
    // One above the highest group in use: groups 0, 3, 3 make the new one 4.
    const Id new_group = original.face_groups.empty() ? 0 : std::ranges::max(original.face_groups) + 1;
    face_groups = inherited(original.face_groups, derived.sources, new_group);
    for (const auto& [name, old] : original.triangle_attributes) {
        triangle_attributes[name] = {inherited(old.values, derived.sources, old.default_value),
                                     old.default_value};
    }
    for (const auto& [name, old] : original.vertex_attributes) {
        // Vertices that only touch triangles without a source keep this initial value.
        std::vector<vec3> values(vertices.size());
        for (std::size_t triangle = 0; triangle < triangles.size(); ++triangle) {
            const Id source = derived.sources[triangle];
            if (source == kNoId) continue;
            // A vertex shared by several triangles is written once for each, and the last one with
            // a source decides.
            for (const Id id : triangles[triangle])
                values[id] = interpolate(original, source, old.values, vertices[id]);
        }
        vertex_attributes[name] = {std::move(values), old.dimension};
    }
}

}  // namespace PSC
