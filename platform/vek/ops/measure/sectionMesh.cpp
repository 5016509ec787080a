#include "platform/vek/ops/measure/sectionMesh.h"

#include <map>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Poly_Triangulation.hxx>
#include <TopoDS.hxx>
#include <gp_Pln.hxx>

#include "platform/vek/engine/guard.h"
#include "platform/vek/geometry/curves.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/model/topology.h"

namespace VEK::ops {
namespace {

/// Interior points keep this share of the mesh size away from the boundary.
constexpr double kClearance = 0.6;
constexpr int kLeastSidesPerSpan = 3;

/// A side of the boundary: its start, and its middle on the true curve.
struct Side {
    par_pos start;
    par_pos middle;
};
using Polygon = std::vector<Side>;

gp_Pnt lifted(const par_pos& point) { return {point.u, point.v, 0}; }

Polygon polygon_of(const LOOP* loop, const transf& to_plane, double size) {
    Polygon polygon;
    for (const COEDGE* coedge : loop->coedges()) {
        const EDGE* edge = coedge->edge();
        const bool is_scar = coedge->partner() && coedge->partner()->loop() == loop;
        if (!edge->equation() || is_scar) continue;
        const curve& path = *edge->equation();
        const auto at = [&](double t) {
            const position point = path.evaluate(t) * to_plane;
            return par_pos(point.x(), point.y());
        };
        std::vector<double> breaks = path.breaks(edge->curve_range());
        const bool is_conic = path.as<ellipse>();
        if (coedge->reversed() != edge->reversed()) std::ranges::reverse(breaks);
        for (std::size_t i = 1; i < breaks.size(); ++i) {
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
        area += cross(start - polygon[0].start, end - start) / 2 +
                cross(polygon[i].middle - start, end - start) * 2 / 3;
    }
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
    for (double v = bounds.low().v; v < bounds.high().v;
         v += size * std::sqrt(0.75), shift = size / 2 - shift) {
        std::vector<double> crossings;
        std::vector<par_pos> near;
        for (const Polygon& polygon : polygons) {
            for (std::size_t i = 0; i < polygon.size(); ++i) {
                const par_pos& a = polygon[i].start;
                const par_pos& b = polygon[(i + 1) % polygon.size()].start;
                if ((a.v < v) != (b.v < v)) crossings.push_back(std::lerp(a.u, b.u, (v - a.v) / (b.v - a.v)));
                if (std::abs(a.v - v) < 2 * size) near.insert(near.end(), {a, polygon[i].middle});
            }
        }
        for (double u = bounds.low().u + shift; u < bounds.high().u; u += size) {
            const auto is_close = [&](const par_pos& other) {
                return (par_pos(u, v) - other).len() < kClearance * size;
            };
            if (std::ranges::count_if(crossings, [&](double x) { return x < u; }) % 2 == 1 &&
                std::ranges::none_of(near, is_close)) {
                points.emplace_back(u, v);
            }
        }
    }
    return points;
}

Handle(Poly_Triangulation) triangulate(const std::vector<Polygon>& polygons, double size) {
    const BRep_Builder builder;
    TopoDS_Face face = TopoDS::Face(BRepBuilderAPI_MakeFace(gp_Pln()).Face().EmptyCopied());
    builder.NaturalRestriction(face, false);
    for (const Polygon& polygon : polygons) {
        BRepBuilderAPI_MakePolygon wire;
        for (const Side& side : polygon) wire.Add(lifted(side.start));
        wire.Close();
        builder.Add(face, wire.Wire());
    }
    for (const par_pos& point : lattice(polygons, size)) {
        const TopoDS_Vertex vertex = BRepBuilderAPI_MakeVertex(lifted(point));
        builder.UpdateVertex(vertex, point.u, point.v, face, Precision::Confusion());
        builder.Add(face, vertex.Oriented(TopAbs_INTERNAL));
    }
    const BRepMesh_IncrementalMesh mesher(face, size * resfit);
    TopLoc_Location location;
    return BRep_Tool::Triangulation(face, location);
}

}  // namespace

SectionMesh::SectionMesh(const FACE* face, const transf& to_plane, double size) {
    std::vector<Polygon> polygons;
    for (const LOOP* loop : face->loops()) {
        if (Polygon polygon = polygon_of(loop, to_plane, size); !polygon.empty())
            polygons.push_back(std::move(polygon));
    }
    const Handle(Poly_Triangulation) mesh = engine::guarded([&] { return triangulate(polygons, size); });
    require(!mesh.IsNull(), engine::kEngineFailed);

    // The mesher keeps the coordinates of the points that it is given, so they identify them.
    std::map<std::pair<double, double>, int> index_at;
    for (int i = 1; i <= mesh->NbNodes(); ++i) {
        index_at[{mesh->Node(i).X(), mesh->Node(i).Y()}] = i - 1;
        nodes.push_back({{mesh->Node(i).X(), mesh->Node(i).Y()}});
    }
    const auto corner = [&](const Side& side) {
        const auto entry = index_at.find({side.start.u, side.start.v});
        require(entry != index_at.end(), engine::kEngineFailed);
        return entry->second;
    };
    std::map<std::pair<int, int>, int> middles;
    const auto middle_of = [&](int a, int b, const Node& node) {
        const auto [entry, is_new] =
            middles.try_emplace({std::min(a, b), std::max(a, b)}, static_cast<int>(nodes.size()));
        if (is_new) nodes.push_back(node);
        return entry->second;
    };
    for (const Polygon& polygon : polygons) {
        const int loop = static_cast<int>(loop_areas.size());
        loop_areas.push_back(area_of(polygon));
        for (std::size_t i = 0; i < polygon.size(); ++i) {
            nodes[corner(polygon[i])].loop = loop;
            middle_of(corner(polygon[i]), corner(polygon[(i + 1) % polygon.size()]),
                      {polygon[i].middle, loop});
        }
    }
    for (int i = 1; i <= mesh->NbTriangles(); ++i) {
        std::array<int, 6>& triangle = triangles.emplace_back();
        for (int k = 0; k < 3; ++k) triangle[k] = mesh->Triangle(i)(k + 1) - 1;
        for (int k = 0; k < 3; ++k) {
            const par_pos a = nodes[triangle[k]].at;
            const par_pos b = nodes[triangle[(k + 1) % 3]].at;
            triangle[3 + k] = middle_of(triangle[k], triangle[(k + 1) % 3], {a + (b - a) / 2});
        }
    }
}

}  // namespace VEK::ops
