#include "platform/vek/engine/detail/faceContacts.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <BRepAdaptor_Curve2d.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <BndLib_Add2dCurve.hxx>
#include <Bnd_Box2d.hxx>
#include <Precision.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Pln.hxx>

#include "platform/vek/engine/probe.h"

namespace VEK::engine {
namespace {

/// How far apart two points of the faces may lie and still be taken as one by the engine's search.
double reach_of(const TopoDS_Face& a, const TopoDS_Face& b) {
    const auto own = [](const TopoDS_Face& face) {
        return std::max({BRep_Tool::Tolerance(face), BRep_Tool::MaxTolerance(face, TopAbs_EDGE),
                         BRep_Tool::MaxTolerance(face, TopAbs_VERTEX)});
    };
    return own(a) + own(b) + Precision::Confusion();
}

ShapeSet parts_of(const TopoDS_Face& face, TopAbs_ShapeEnum type) {
    ShapeSet parts;
    for (TopExp_Explorer it(face, type); it.More(); it.Next()) parts.insert(it.Current());
    return parts;
}

/// A surface of revolution whose height along its axis depends on `v` alone: a cylinder or a cone, in the
/// engine's parameters.
struct Upright {
    gp_Pnt origin;
    gp_Dir axis;
    double rise;  ///< Height per unit of `v`.

    static std::optional<Upright> of(const BRepAdaptor_Surface& surface) {
        if (surface.GetType() == GeomAbs_Cylinder) {
            const gp_Ax3 place = surface.Cylinder().Position();
            return Upright{place.Location(), place.Direction(), 1};
        }
        if (surface.GetType() == GeomAbs_Cone) {
            const gp_Ax3 place = surface.Cone().Position();
            return Upright{place.Location(), place.Direction(), std::cos(surface.Cone().SemiAngle())};
        }
        return {};
    }

    double height(const gp_Pnt& point) const { return gp_Vec(origin, point).Dot(gp_Vec(axis)); }
};

/// The range of `v` over the parameter curve of `edge` on `face`; none where it has no such curve.
std::optional<std::pair<double, double>> v_range(const TopoDS_Edge& edge, const TopoDS_Face& face) {
    double first = 0, last = 0;
    if (BRep_Tool::CurveOnSurface(edge, face, first, last).IsNull()) return {};
    Bnd_Box2d box;
    BndLib_Add2dCurve::Add(BRepAdaptor_Curve2d(edge, face), 0, box);
    if (box.IsVoid()) return {};
    double u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    box.Get(u0, v0, u1, v1);
    return std::pair(v0, v1);
}

/// Whether the parameter curve of `edge` on `face` runs along `v` at one `u`: on a cylinder or cone, a
/// straight line square to every plane square to the axis.
bool runs_along_v(const TopoDS_Edge& edge, const TopoDS_Face& face) {
    const BRepAdaptor_Curve2d trace(edge, face);
    return trace.GetType() == GeomAbs_Line && std::abs(trace.Line().Direction().X()) <= Precision::Angular();
}

/// A cylinder or cone `wall` and a plane `cap` square to its axis. The surfaces meet in the circle at the
/// plane's height. The wall's points in that plane lie on its boundary when the plane passes through its
/// lowest or highest point, so the faces can meet only along the wall's edges that come to that height.
/// Each of those must be an edge of the cap, or a straight edge along the axis that ends there in a vertex
/// of the cap and that no other face uses: where another face runs along it, that face comes to the cap
/// too, and the engine is left to judge the three.
bool end_on(const TopoDS_Face& wall, const TopoDS_Face& cap, const EdgeFaces& users, double reach) {
    const BRepAdaptor_Surface surface(wall), plane_surface(cap);
    const std::optional<Upright> upright = Upright::of(surface);
    if (!upright || plane_surface.GetType() != GeomAbs_Plane) return false;
    const gp_Pln plane = plane_surface.Plane();
    if (!plane.Axis().Direction().IsParallel(upright->axis, Precision::Angular())) return false;

    double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    BRepTools::UVBounds(wall, u0, u1, v0, v1);
    const double low = upright->rise * v0, high = upright->rise * v1,
                 level = upright->height(plane.Location());
    if (level < low - reach || level > high + reach) return true;
    if (high - low <= 4 * reach) return false;
    if (std::abs(level - low) > reach && std::abs(level - high) > reach) return false;

    // Points of the wall within reach of the plane lie within twice that of its boundary below them.
    const double band = 4 * reach;
    const ShapeSet cap_edges = parts_of(cap, TopAbs_EDGE), cap_vertices = parts_of(cap, TopAbs_VERTEX);
    for (const TopoDS_Edge& use : edge_uses_in(wall)) {
        if (cap_edges.contains(use)) continue;
        const std::optional<std::pair<double, double>> range = v_range(use, wall);
        if (!range) return false;
        const double from = upright->rise * range->first, to = upright->rise * range->second;
        if (from > level + band || to < level - band) continue;
        if (BRep_Tool::Degenerated(use) || !runs_along_v(use, wall)) return false;
        const auto found = users.find(use);
        if (found == users.end() ||
            std::ranges::any_of(found->second, [&](const TopoDS_Face& user) { return !user.IsSame(wall); }))
            return false;
        for (TopExp_Explorer it(use, TopAbs_VERTEX); it.More(); it.Next()) {
            const double off = upright->height(BRep_Tool::Pnt(TopoDS::Vertex(it.Current()))) - level;
            if (std::abs(off) <= band && !cap_vertices.contains(it.Current())) return false;
        }
    }
    return true;
}

/// A sphere `ball` and a plane `flat`: apart, or tangent in a point that is a vertex of both faces, where
/// the surfaces meet and nowhere else.
bool touch_at_vertex(const TopoDS_Face& ball, const TopoDS_Face& flat, double reach) {
    const BRepAdaptor_Surface surface(ball), plane_surface(flat);
    if (surface.GetType() != GeomAbs_Sphere || plane_surface.GetType() != GeomAbs_Plane) return false;
    const gp_Pln plane = plane_surface.Plane();
    const gp_Pnt centre = surface.Sphere().Location();
    const double radius = surface.Sphere().Radius();
    const gp_Vec normal(plane.Axis().Direction());
    const double off = gp_Vec(plane.Location(), centre).Dot(normal);
    if (std::abs(off) > radius + reach) return true;
    if (std::abs(std::abs(off) - radius) > reach) return false;

    const gp_Pnt touch = centre.Translated(-std::copysign(radius, off) * normal);
    const ShapeSet own = parts_of(ball, TopAbs_VERTEX);
    for (TopExp_Explorer it(flat, TopAbs_VERTEX); it.More(); it.Next()) {
        const TopoDS_Vertex& vertex = TopoDS::Vertex(it.Current());
        if (own.contains(vertex) &&
            BRep_Tool::Pnt(vertex).Distance(touch) <= BRep_Tool::Tolerance(vertex) + reach)
            return true;
    }
    return false;
}

bool parallel_apart(const TopoDS_Face& a, const TopoDS_Face& b, double reach) {
    const BRepAdaptor_Surface first(a), second(b);
    if (first.GetType() != GeomAbs_Plane || second.GetType() != GeomAbs_Plane) return false;
    const gp_Pln one = first.Plane(), other = second.Plane();
    if (!one.Axis().Direction().IsParallel(other.Axis().Direction(), Precision::Angular())) return false;
    return one.Distance(other.Location()) > reach;
}

}  // namespace

bool meet_only_where_shared(const TopoDS_Face& a, const TopoDS_Face& b, const EdgeFaces& users) {
    const double reach = reach_of(a, b);
    return parallel_apart(a, b, reach) || end_on(a, b, users, reach) || end_on(b, a, users, reach) ||
           touch_at_vertex(a, b, reach) || touch_at_vertex(b, a, reach);
}

}  // namespace VEK::engine
