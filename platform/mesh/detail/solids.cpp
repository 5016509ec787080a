/*
 * Runs boolean operations and trimming on triangle soups through CGAL, and builds the sheets and
 * prisms to cut with. Soups pass through surface_of(), or solid_of() where a volume is needed, are
 * cut as surface meshes, and come back through soup_of(). attempt() wraps this path and turns the
 * exceptions of failed operations into an empty result. swept_through() and prism_through() make
 * plain soups, which need no consistent winding because surface_of() sees to it.
 */
#include "platform/mesh/detail/solids.h"

#include <algorithm>

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/orient_polygon_soup.h>
#include <CGAL/Polygon_mesh_processing/orientation.h>
#include <CGAL/Polygon_mesh_processing/polygon_soup_to_polygon_mesh.h>
#include <CGAL/Polygon_mesh_processing/triangulate_hole.h>
#include <CGAL/Side_of_triangle_mesh.h>
#include <CGAL/Surface_mesh.h>

#include "platform/mesh/detail/connectivity.h"

namespace PSC {
namespace {

namespace PMP = CGAL::Polygon_mesh_processing;
using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Point = Kernel::Point_3;
using Surface = CGAL::Surface_mesh<Point>;

Point point_of(const Vec& v) { return {v.x, v.y, v.z}; }

Surface surface_of(Soup mesh) {
    mesh.triangles = welded_triangles(mesh);
    // Welding can give a triangle the same vertex twice, and a surface mesh cannot hold such a
    // face.
    std::erase_if(mesh.triangles,
                  [](const Triangle& t) { return t[0] == t[1] || t[1] == t[2] || t[2] == t[0]; });
    mesh = mesh.subset(mesh.all_triangles());

    std::vector<Point> points;
    for (const vec3& vertex : mesh.vertices) points.push_back(point_of(vertex));
    std::vector<std::vector<std::size_t>> faces;
    for (const Triangle& triangle : mesh.triangles) faces.emplace_back(triangle.begin(), triangle.end());
    // Winds neighbours alike and duplicates points where the surface is not manifold, as the
    // conversion below requires. It may therefore change both `points` and `faces`.
    PMP::orient_polygon_soup(points, faces);
    Surface surface;
    PMP::polygon_soup_to_polygon_mesh(points, faces, surface);
    return surface;
}

Surface solid_of(const Soup& mesh) {
    Surface surface = surface_of(mesh);
    // An empty surface has no border and would pass as closed, so it is tested separately. The
    // exception is a logic_error, which attempt() catches.
    if (surface.is_empty() || !CGAL::is_closed(surface)) throw std::domain_error("the mesh is not closed");
    PMP::orient_to_bound_a_volume(surface);
    return surface;
}

Soup soup_of(Surface& surface) {
    // Closes the gaps that removed elements leave, so that the indices of vertices and faces equal
    // their positions in the soup.
    surface.collect_garbage();
    Soup soup;
    for (const Point& point : surface.points())
        soup.vertices.push_back(Vec(point.x(), point.y(), point.z()).narrowed());
    for (const Surface::Face_index face : surface.faces()) {
        const Surface::Halfedge_index side = surface.halfedge(face);
        soup.triangles.push_back(
            {surface.source(side), surface.target(side), surface.target(surface.next(side))});
    }
    return soup;
}

const auto kRefusingSelfIntersections = CGAL::parameters::throw_on_self_intersection(true);

/// CGAL reports a broken precondition by an exception.
template <class Compute>
std::optional<Soup> attempt(Compute compute) {
    // CGAL's failed checks are logic errors, while a self-intersection found during corefinement
    // is a runtime error. Others, such as running out of memory, pass through.
    try {
        return compute();
    } catch (const std::logic_error&) {
        return {};
    } catch (const std::runtime_error&) {
        return {};
    }
}

std::optional<Soup> combine(const Soup& a, const Soup& b,
                            PMP::Corefinement::Boolean_operation_type operation) {
    return attempt([&]() -> std::optional<Soup> {
        Surface first = solid_of(a), second = solid_of(b), result;
        std::array<boost::optional<Surface*>, 4> outputs;
        // There is one slot for each operation, and those left empty are not computed. The call
        // returns a flag for each slot, which is false if the result would not be a manifold
        // surface.
        outputs[operation] = &result;
        if (!PMP::corefine_and_compute_boolean_operations(first, second, outputs,
                                                          kRefusingSelfIntersections)[operation])
            return {};
        return soup_of(result);
    });
}

}  // namespace

std::optional<Soup> intersection(const Soup& a, const Soup& b) {
    return combine(a, b, PMP::Corefinement::INTERSECTION);
}

std::optional<Soup> difference(const Soup& solid, const Soup& tool) {
    return combine(solid, tool, PMP::Corefinement::TM1_MINUS_TM2);
}

std::optional<Soup> trim(const Soup& surface, const Soup& solid, bool keep_inside) {
    return attempt([&] {
        Surface split = surface_of(surface), cutter = solid_of(solid);
        // Corefinement also inserts the cut into `cutter`; the copy keeps the solid as it was for
        // the inside test.
        const Surface walls = cutter;
        PMP::corefine(split, cutter, kRefusingSelfIntersections);
        // Has to come before the loop: it compacts `split`, so that the face indices collected
        // below are also triangle numbers in `pieces`.
        const Soup pieces = soup_of(split);

        const CGAL::Side_of_triangle_mesh<Surface, Kernel> side_of(walls);
        Ids kept;
        for (const Surface::Face_index face : split.faces()) {
            const Surface::Halfedge_index side = split.halfedge(face);
            const Point centre =
                CGAL::centroid(split.point(split.source(side)), split.point(split.target(side)),
                               split.point(split.target(split.next(side))));
            // After the cut a face lies on one side, so its centre speaks for all of it. Faces on
            // the wall itself count as inside.
            if ((side_of(centre) != CGAL::ON_UNBOUNDED_SIDE) == keep_inside) kept.push_back(face);
        }
        return pieces.subset(kept);
    });
}

Soup swept_through(const Soup& mesh, const std::vector<vec3>& polyline, const Vec& direction) {
    const auto [low, high] = mesh.bounds();
    const double middle = dot((low + high) * 0.5, direction);
    Soup strip;
    for (const Vec point : polyline) {
        for (const double end : {middle - mesh.diagonal(), middle + mesh.diagonal()}) {
            // Moves the point along `direction` to the height `end`, whatever its own height: with
            // a middle of 5 and a diagonal of 4, a point at 7 moves by -6 and by 2. This holds
            // only for a unit vector.
            strip.vertices.push_back((point + direction * (end - dot(point, direction))).narrowed());
        }
    }
    // Point number i has its low copy at 2i and its high copy at 2i + 1. Three points give six
    // vertices and four triangles; fewer than two points give none.
    for (Id k = 0; k + 2 < strip.vertices.size(); k += 2) {
        strip.triangles.push_back({k, k + 2, k + 3});
        strip.triangles.push_back({k, k + 3, k + 1});
    }
    return strip;
}

std::optional<Soup> prism_through(const Soup& mesh, std::vector<vec3> outline, const Vec& direction) {
    outline.erase(std::unique(outline.begin(), outline.end()), outline.end());
    if (!outline.empty() && outline.front() != outline.back()) outline.push_back(outline.front());
    // Three different points and the repeated first make the smallest outline with an area.
    if (outline.size() < 4) return {};
    Soup prism = swept_through(mesh, outline, direction);

    std::vector<Point> rim;
    // Takes the low copies and leaves out the closing point, which repeats the first.
    for (std::size_t k = 0; k + 1 < outline.size(); ++k) rim.push_back(point_of(prism.vertices[2 * k]));
    std::vector<CGAL::Triple<int, int, int>> cap;
    PMP::triangulate_hole_polyline(rim, std::back_inserter(cap),
                                   CGAL::parameters::use_2d_constrained_delaunay_triangulation(true));
    if (cap.empty()) return {};
    // Rim index i stands for vertices 2i and 2i + 1, so the cap triangle 0, 1, 2 becomes 0, 2, 4
    // and 1, 3, 5. Both caps are wound alike, so the prism is not wound consistently.
    for (const Id end : {0, 1}) {
        for (const auto& [a, b, c] : cap)
            prism.triangles.push_back({2u * a + end, 2u * b + end, 2u * c + end});
    }
    return prism;
}

}  // namespace PSC
