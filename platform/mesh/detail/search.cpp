/*
 * Answers nearest-point, ray and radius queries on a mesh through a CGAL box tree. The constructor
 * copies the triangles that have area and notes their ids. Queries get back iterators into that
 * copy, which id_of() turns into mesh ids.
 */
#include "platform/mesh/detail/search.h"

#include <algorithm>

#include <CGAL/AABB_traits.h>
#include <CGAL/AABB_tree.h>
#include <CGAL/AABB_triangle_primitive.h>
#include <CGAL/Simple_cartesian.h>

namespace PSC {
namespace {

using Kernel = CGAL::Simple_cartesian<double>;
using Triangles = std::vector<Kernel::Triangle_3>;
using Primitive = CGAL::AABB_triangle_primitive<Kernel, Triangles::const_iterator>;

Kernel::Point_3 point_of(const Vec& v) { return {v.x, v.y, v.z}; }

}  // namespace

// `ids` runs parallel to `triangles`, and `boxes` refers into `triangles` by iterator, so neither
// vector may change once the tree is built.
struct SearchTree::Tree {
    Triangles triangles;
    Ids ids;
    CGAL::AABB_tree<CGAL::AABB_traits<Kernel, Primitive>> boxes;

    Id id_of(Triangles::const_iterator triangle) const { return ids[triangle - triangles.begin()]; }

    template <class Query>
    std::vector<Triangles::const_iterator> meeting(const Query& query) const {
        std::vector<Triangles::const_iterator> found;
        boxes.all_intersected_primitives(query, std::back_inserter(found));
        return found;
    }
};

SearchTree::SearchTree(const Soup& mesh) : mesh_(mesh), tree_(std::make_unique<Tree>()) {
    for (const Id id : mesh.all_triangles()) {
        // Skipping makes positions and ids differ: if triangle 1 of three is flat, `ids` is 0, 2.
        if (length(mesh.area_vector(id)) == 0) continue;
        const auto [a, b, c] = mesh.corners(id);
        tree_->triangles.emplace_back(point_of(a), point_of(b), point_of(c));
        tree_->ids.push_back(id);
    }
    // Only after the loop, since a growing vector would invalidate the iterators.
    tree_->boxes.rebuild(tree_->triangles.cbegin(), tree_->triangles.cend());
}

SearchTree::~SearchTree() = default;

std::optional<SearchTree::Foot> SearchTree::nearest(const Vec& point) const {
    // A closest point needs at least one triangle and finite coordinates.
    if (tree_->ids.empty() || !point.is_finite()) return {};
    const auto [foot, triangle] = tree_->boxes.closest_point_and_primitive(point_of(point));
    return Foot{{foot.x(), foot.y(), foot.z()}, tree_->id_of(triangle)};
}

Ids SearchTree::hits(const Vec& origin, const Vec& direction) const {
    std::vector<std::pair<double, Id>> found;
    const Kernel::Ray_3 ray(point_of(origin), Kernel::Vector_3(direction.x, direction.y, direction.z));
    for (const auto& triangle : tree_->meeting(ray)) {
        const Id id = tree_->id_of(triangle);
        const Vec normal = mesh_.normal(id);
        if (const double slope = dot(normal, direction); slope != 0) {
            // The distance along the ray to the triangle's plane, in lengths of `direction`: from
            // height 10 along (0, 0, -2) to a level triangle at 4 it is -6 / -2 = 3. Equal
            // distances sort by id.
            found.emplace_back(dot(mesh_.centroid(id) - origin, normal) / slope, id);
        }
    }
    std::ranges::sort(found);
    Ids ids;
    for (const auto& [distance, id] : found) ids.push_back(id);
    return ids;
}

Ids SearchTree::within(const Vec& point, double radius) const {
    const CGAL::Bbox_3 reach(point.x - radius, point.y - radius, point.z - radius, point.x + radius,
                             point.y + radius, point.z + radius);
    Ids ids;
    for (const auto& triangle : tree_->meeting(reach)) {
        // The box reaches further than the sphere, to about 1.73 at its corners for a radius of 1,
        // so the true distance decides.
        if (CGAL::squared_distance(point_of(point), *triangle) <= radius * radius)
            ids.push_back(tree_->id_of(triangle));
    }
    std::ranges::sort(ids);
    return ids;
}

}  // namespace PSC
