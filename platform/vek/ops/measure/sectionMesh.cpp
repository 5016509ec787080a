/*
 * Cuts a planar face into six-node triangles for a finite element solve. Each loop becomes a
 * closed polygon of sides with their middles on the true curve, a lattice fills the inside, and a
 * constrained Delaunay mesher joins the corners. The constructor then gives each triangle side one
 * shared middle node. Node numbers tie the steps together: loop corners come first, in loop order,
 * then lattice points, then middles. The mesher's triangles refer to those numbers, so nodes must
 * be added in the same order in both places.
 */
#include "platform/vek/ops/measure/sectionMesh.h"

#include <map>

#include <BRepMesh_Delaun.hxx>

#include "platform/vek/engine/guard.h"
#include "platform/vek/geometry/curves.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/model/topology.h"

namespace VEK::ops {
namespace {

/// Interior points keep this share of the mesh size away from the boundary.
constexpr double kClearance = 0.6;
// Multiplied by a conic span's length in its parameter, so a span of 1.571 gets at least
// ceil(4.71) = 5 sides however coarse the mesh size is.
constexpr int kLeastSidesPerSpan = 3;

/// A side of the boundary: its start, and its middle on the true curve.
struct Side {
    // The end is not stored: it is the start of the next side, and the last side closes on the
    // first.
    par_pos start;
    par_pos middle;
};
using Polygon = std::vector<Side>;

// Follows the loop's own direction and cuts each smooth span into sides that are equal in
// parameter, not in length. The result is empty if no edge yields a side.
Polygon polygon_of(const LOOP* loop, const transf& to_plane, double size) {
    Polygon polygon;
    for (const COEDGE* coedge : loop->coedges()) {
        const EDGE* edge = coedge->edge();
        // The loop runs along such an edge both ways, so it encloses nothing and neither pass may
        // add sides.
        const bool is_scar = coedge->partner() && coedge->partner()->loop() == loop;
        if (!edge->equation() || is_scar) continue;
        const curve& path = *edge->equation();
        const auto at = [&](double t) {
            const position point = path.evaluate(t) * to_plane;
            return par_pos(point.x(), point.y());
        };
        std::vector<double> breaks = path.breaks(edge->curve_range());
        const bool is_conic = path.as<ellipse>();
        // Sides must follow each other head to tail, so the breaks are turned where the two senses
        // together run against the curve.
        if (coedge->reversed() != edge->reversed()) std::ranges::reverse(breaks);
        for (std::size_t i = 1; i < breaks.size(); ++i) {
            // The mesh size is measured in the plane, so the length takes on the scale of the map.
            const double length = std::abs(path.length(breaks[i - 1], breaks[i])) * to_plane.scaling();
            if (length < resabs) continue;
            const double turns = is_conic ? std::abs(breaks[i] - breaks[i - 1]) * kLeastSidesPerSpan : 0;
            const int count = static_cast<int>(std::ceil(std::max(length / size, turns)));
            for (int k = 0; k < count; ++k) {
                polygon.push_back({at(std::lerp(breaks[i - 1], breaks[i], 1.0 * k / count)),
                                   at(std::lerp(breaks[i - 1], breaks[i], (k + 0.5) / count))});
            }
        }
    }
    return polygon;
}

/// With each side as the parabola through its three nodes.
double area_of(const Polygon& polygon) {
    double area = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const par_pos& start = polygon[i].start;
        const par_pos& end = polygon[(i + 1) % polygon.size()].start;
        // A parabola cuts off two thirds of chord times height. With a chord from (0, 0) to (1, 0)
        // and the middle at (0.5, -0.1), the cross product is 0.1 and the side adds 0.067.
        area += cross(start - polygon[0].start, end - start) / 2 +
                cross(polygon[i].middle - start, end - start) * 2 / 3;
    }
    // The sign depends on which way the loop runs, and holes need a positive area too.
    return std::abs(area);
}

/// The points of a triangular lattice that lie well inside the polygons.
std::vector<par_pos> lattice(const std::vector<Polygon>& polygons, double size) {
    par_box bounds;
    for (const Polygon& polygon : polygons) {
        for (const Side& side : polygon) bounds |= side.start;
    }
    std::vector<par_pos> points;
    double shift = 0;
    // Rows lie the height of an equilateral triangle apart, and every other row is shifted by half
    // a step.
    for (double v = bounds.low().v; v < bounds.high().v;
         v += size * std::sqrt(0.75), shift = size / 2 - shift) {
        std::vector<double> crossings;
        std::vector<par_pos> near;
        for (const Polygon& polygon : polygons) {
            for (std::size_t i = 0; i < polygon.size(); ++i) {
                const par_pos& a = polygon[i].start;
                const par_pos& b = polygon[(i + 1) % polygon.size()].start;
                // The half-open test counts a corner that lies exactly on the row once, not twice,
                // and rules out a division by zero.
                if ((a.v < v) != (b.v < v)) crossings.push_back(std::lerp(a.u, b.u, (v - a.v) / (b.v - a.v)));
                if (std::abs(a.v - v) < 2 * size) near.insert(near.end(), {a, polygon[i].middle});
            }
        }
        for (double u = bounds.low().u + shift; u < bounds.high().u; u += size) {
            const auto is_close = [&](const par_pos& other) {
                return (par_pos(u, v) - other).len() < kClearance * size;
            };
            // An odd number of crossings to the left means inside, holes included. With an outer
            // loop from 0 to 10 and a hole from 4 to 6, u = 5 has two crossings and is out, u = 7
            // has three and is in.
            if (std::ranges::count_if(crossings, [&](double x) { return x < u; }) % 2 == 1 &&
                std::ranges::none_of(near, is_close)) {
                points.emplace_back(u, v);
            }
        }
    }
    return points;
}

/// The constrained Delaunay triangles on the corners of the polygons, numbered in order, and then on `inner`.
std::vector<std::array<int, 3>> triangulate(const std::vector<Polygon>& polygons,
                                            const std::vector<par_pos>& inner, double size) {
    const Handle(BRepMesh_DataStructureOfDelaun) mesh =
        new BRepMesh_DataStructureOfDelaun(new NCollection_IncAllocator);
    mesh->Data()->SetCellSize(size);
    mesh->Data()->SetTolerance(resmch);
    const auto add_node = [&](const par_pos& point, BRepMesh_DegreeOfFreedom freedom) {
        // The vertex carries its own number, counted from 0, as its `Location3d`, through which
        // the triangles are read back. The node is added even if it coincides with an earlier one,
        // or all later numbers would shift.
        return mesh->AddNode(BRepMesh_Vertex(gp_XY(point.u, point.v), mesh->NbNodes(), freedom), true);
    };
    IMeshData::VectorOfInteger on_boundary, within;
    for (const Polygon& polygon : polygons) {
        // The mesher counts nodes from 1. For four sides from node 1, the links are 1-2, 2-3, 3-4
        // and 4-1.
        const int first = mesh->NbNodes() + 1;
        const int count = static_cast<int>(polygon.size());
        for (const Side& side : polygon) on_boundary.Append(add_node(side.start, BRepMesh_Frontier));
        for (int i = 0; i < count; ++i)
            mesh->AddLink(BRepMesh_Edge(first + i, first + (i + 1) % count, BRepMesh_Frontier));
    }
    for (const par_pos& point : inner) within.Append(add_node(point, BRepMesh_Free));

    BRepMesh_Delaun mesher(mesh, on_boundary);
    if (!inner.empty()) mesher.AddVertices(within);

    std::vector<std::array<int, 3>> triangles;
    for (IMeshData::IteratorOfMapOfInteger it(mesh->ElementsOfDomain()); it.More(); it.Next()) {
        int corners[3];
        mesh->ElementNodes(mesh->GetElement(it.Key()), corners);
        triangles.push_back({mesh->GetNode(corners[0]).Location3d(), mesh->GetNode(corners[1]).Location3d(),
                             mesh->GetNode(corners[2]).Location3d()});
    }
    return triangles;
}

}  // namespace

SectionMesh::SectionMesh(const FACE* face, const transf& to_plane, double size) {
    std::vector<Polygon> polygons;
    for (const LOOP* loop : face->loops()) {
        // Loops without sides are left out, so a node's loop number counts the kept polygons and
        // is also its index in `loop_areas`.
        if (Polygon polygon = polygon_of(loop, to_plane, size); !polygon.empty())
            polygons.push_back(std::move(polygon));
    }
    const std::vector<par_pos> inner = lattice(polygons, size);
    for (int loop = 0; loop < std::ssize(polygons); ++loop) {
        loop_areas.push_back(area_of(polygons[loop]));
        for (const Side& side : polygons[loop]) nodes.push_back({side.start, loop});
    }
    for (const par_pos& point : inner) nodes.push_back({point});

    std::map<std::pair<int, int>, int> middles;
    // The key is the sorted pair of corners, so two triangles that share a side in opposite
    // directions get the same middle node.
    const auto middle_of = [&](int a, int b, const Node& node) {
        const auto [entry, is_new] =
            middles.try_emplace({std::min(a, b), std::max(a, b)}, static_cast<int>(nodes.size()));
        if (is_new) nodes.push_back(node);
        return entry->second;
    };
    int first = 0;
    for (const Polygon& polygon : polygons) {
        const int count = static_cast<int>(polygon.size());
        // The boundary's middles go in before any triangle asks for them; otherwise those sides
        // would get straight middles marked as interior.
        for (int i = 0; i < count; ++i)
            middle_of(first + i, first + (i + 1) % count, {polygon[i].middle, nodes[first].loop});
        first += count;
    }
    // A side that is not yet known gets the midpoint of its chord and stays interior, even if both
    // its corners lie on loops.
    for (const std::array<int, 3>& corners :
         engine::guarded([&] { return triangulate(polygons, inner, size); })) {
        std::array<int, 6>& triangle = triangles.emplace_back();
        for (int k = 0; k < 3; ++k) {
            const int next = corners[(k + 1) % 3];
            triangle[k] = corners[k];
            triangle[3 + k] =
                middle_of(corners[k], next, {nodes[next].at + (nodes[corners[k]].at - nodes[next].at) / 2});
        }
    }
}

}  // namespace VEK::ops
