#include "platform/vek/engine/probe.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include <BOPTools_AlgoTools3D.hxx>
#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepBndLib.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <ElCLib.hxx>
#include <ElSLib.hxx>
#include <Geom2d_Curve.hxx>
#include <Geom_Line.hxx>
#include <IntTools_Context.hxx>
#include <Precision.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <gp_Lin.hxx>

#include "platform/vek/engine/shapeMaps.h"

namespace VEK::engine {
namespace {

/// How far the most curved of some tangent wings is turned towards its bend. It exceeds the noise in the
/// angles of tangent faces, and is less than any dihedral angle that a designer means.
constexpr double kBendAngle = 1e-4;

gp_Vec unit_or_zero(const gp_Vec& v) {
    const double length = v.Magnitude();
    return length > 1e-14 ? v / length : gp_Vec();
}

double parameter_along(const TopoDS_Edge& edge, double fraction) {
    double first = 0, last = 0;
    BRep_Tool::Range(edge, first, last);
    return std::lerp(first, last, is_reversed(edge) ? 1 - fraction : fraction);
}

FacePoint point_at(const TopoDS_Face& face, const gp_Pnt2d& uv) {
    return {BRepAdaptor_Surface(face, /*R=*/false).Value(uv.X(), uv.Y()), uv, normal_at(face, uv)};
}

/// The second derivative of the surface along the unit tangent `direction`.
gp_Vec bend_along(const TopoDS_Face& face, const gp_Pnt2d& uv, const gp_Vec& direction) {
    gp_Pnt point;
    gp_Vec du, dv, duu, dvv, duv;
    BRepAdaptor_Surface(face, /*R=*/false).D2(uv.X(), uv.Y(), point, du, dv, duu, dvv, duv);
    const gp_Vec normal = du ^ dv;
    const double area = normal.SquareMagnitude();
    if (area < 1e-28) return {};
    const double a = (direction ^ dv) * normal / area;
    const double b = (du ^ direction) * normal / area;
    return duu * (a * a) + duv * (2 * a * b) + dvv * (b * b);
}

/// Adds a straight edge to `bounds` as the engine's bounds of a curve do: its two ends on the line, and then
/// the edge's tolerance, but without the adaptor that the engine builds for every curve, which cost more than
/// the rest of a small part's boxes. False, adding nothing, for any other edge.
bool add_straight(const TopoDS_Edge& edge, Bnd_Box& bounds) {
    TopLoc_Location place;
    double first = 0, last = 0;
    const Handle(Geom_Curve)& curve = BRep_Tool::Curve(edge, place, first, last);
    if (curve.IsNull() || curve->DynamicType() != STANDARD_TYPE(Geom_Line) || Precision::IsInfinite(first) ||
        Precision::IsInfinite(last))
        return false;
    gp_Lin line = static_cast<const Geom_Line&>(*curve).Lin();
    if (!place.IsIdentity()) line.Transform(place.Transformation());
    bounds.Add(ElCLib::Value(first, line));
    bounds.Add(ElCLib::Value(last, line));
    bounds.Enlarge(BRep_Tool::Tolerance(edge));
    return true;
}

/// The engine's box of an edge or a plane all of whose edges are straight, as it works it out; none for any
/// other shape. The engine bounds an edge by its polygon where it has one, and a plane by its edges.
std::optional<Bnd_Box> straight_bounds(const TopoDS_Shape& shape) {
    Bnd_Box bounds;
    if (shape.ShapeType() == TopAbs_EDGE) {
        const TopoDS_Edge& edge = TopoDS::Edge(shape);
        TopLoc_Location place;
        if (!BRep_Tool::Polygon3D(edge, place).IsNull() || !add_straight(edge, bounds)) return std::nullopt;
        return bounds;
    }
    if (shape.ShapeType() != TopAbs_FACE) return std::nullopt;
    const TopoDS_Face& face = TopoDS::Face(shape);
    // A point held in the face counts too.
    for (TopoDS_Iterator part(face); part.More(); part.Next()) {
        if (part.Value().ShapeType() != TopAbs_WIRE) return std::nullopt;
    }
    if (face.NbChildren() == 0 || face.Infinite() || !is_plane(face)) return std::nullopt;
    bool straight = true;
    for_each_part(face, TopAbs_EDGE, [&](const TopoDS_Shape& edge) {
        straight = straight && add_straight(TopoDS::Edge(edge), bounds);
    });
    if (!straight || bounds.IsVoid()) return std::nullopt;
    bounds.Enlarge(BRep_Tool::Tolerance(face));
    return bounds;
}

/// Whether an elementary surface is a plane across `axis`, or a quadric or torus about it, either way along
/// it.
bool lies_about(const BRepAdaptor_Surface& surface, const gp_Ax1& axis) {
    const double angle = Precision::Angular(), distance = Precision::Confusion();
    const auto on_axis = [&](const gp_Ax1& other) {
        return other.IsParallel(axis, angle) && gp_Lin(axis).Distance(other.Location()) <= distance;
    };
    switch (surface.GetType()) {
        case GeomAbs_Plane:
            return surface.Plane().Axis().IsParallel(axis, angle);
        case GeomAbs_Cylinder:
            return on_axis(surface.Cylinder().Axis());
        case GeomAbs_Cone:
            return on_axis(surface.Cone().Axis());
        case GeomAbs_Sphere:
            return gp_Lin(axis).Distance(surface.Sphere().Location()) <= distance;
        case GeomAbs_Torus:
            return on_axis(surface.Torus().Axis());
        default:
            return false;
    }
}

}  // namespace

Bnd_Box loose_bounds(const TopoDS_Shape& shape) {
    if (shape.IsNull()) return {};
    if (std::optional<Bnd_Box> straight = straight_bounds(shape)) return *straight;
    Bnd_Box bounds;
    BRepBndLib::Add(shape, bounds, /*useTriangulation=*/false);
    // The engine bounds a plane by its edges, even where those are all holes.
    if (shape.ShapeType() == TopAbs_FACE && shape.Infinite()) bounds.SetWhole();
    return bounds;
}

bool is_plane(const TopoDS_Face& face) {
    return BRepAdaptor_Surface(face, /*R=*/false).GetType() == GeomAbs_Plane;
}

bool is_elementary(GeomAbs_SurfaceType type) {
    return type == GeomAbs_Plane || type == GeomAbs_Cylinder || type == GeomAbs_Cone ||
           type == GeomAbs_Sphere || type == GeomAbs_Torus;
}

bool is_walked(const TopoDS_Face& face) {
    switch (BRepAdaptor_Surface(face, /*R=*/false).GetType()) {
        case GeomAbs_Plane:
        case GeomAbs_Cylinder:
        case GeomAbs_Cone:
        case GeomAbs_Sphere:
            return false;
        default:
            return true;
    }
}

bool meet_by_walking(const TopoDS_Face& a, const TopoDS_Face& b) {
    if (!is_walked(a) && !is_walked(b)) return false;
    const BRepAdaptor_Surface first(a, /*R=*/false), second(b, /*R=*/false);
    if (first.GetType() == GeomAbs_Torus) return !lies_about(second, first.Torus().Axis());
    if (second.GetType() == GeomAbs_Torus) return !lies_about(first, second.Torus().Axis());
    return true;
}

bool share_surface(const TopoDS_Face& a, const TopoDS_Face& b) {
    TopLoc_Location place_a, place_b;
    return BRep_Tool::Surface(a, place_a) == BRep_Tool::Surface(b, place_b) && place_a == place_b;
}

EdgePoint point_along(const TopoDS_Edge& edge, double fraction) {
    const BRepAdaptor_Curve curve(edge);
    EdgePoint at;
    curve.D1(parameter_along(edge, fraction), at.point, at.tangent);
    if (at.tangent.SquareMagnitude() < 1e-20 && !BRep_Tool::Degenerated(edge)) {
        gp_Pnt beside;
        curve.D1(parameter_along(edge, std::lerp(fraction, 0.5, 1e-4)), beside, at.tangent);
    }
    at.tangent = unit_or_zero(is_reversed(edge) ? -at.tangent : at.tangent);
    return at;
}

gp_Vec normal_at(const TopoDS_Face& face, const gp_Pnt2d& uv) {
    gp_Pnt point;
    gp_Vec du, dv;
    BRepAdaptor_Surface(face, /*R=*/false).D1(uv.X(), uv.Y(), point, du, dv);
    return unit_or_zero(is_reversed(face) ? dv ^ du : du ^ dv);
}

FacePoint point_along(const TopoDS_Face& face, const TopoDS_Edge& edge, double fraction) {
    double first = 0, last = 0;
    const Handle(Geom2d_Curve) trace = BRep_Tool::CurveOnSurface(edge, face, first, last);
    if (trace.IsNull()) throw Standard_NullObject("an edge has no curve on its face");
    return point_at(face, trace->Value(std::lerp(first, last, is_reversed(edge) ? 1 - fraction : fraction)));
}

std::optional<FacePoint> inner_point(const TopoDS_Face& face) {
    if (!TopExp_Explorer(face, TopAbs_EDGE).More()) return any_point(face);
    gp_Pnt point;
    gp_Pnt2d uv;
    if (BOPTools_AlgoTools3D::PointInFace(face, point, uv, new IntTools_Context) != 0) return {};
    return FacePoint{point, uv, normal_at(face, uv)};
}

FacePoint any_point(const TopoDS_Face& face) {
    for (TopExp_Explorer it(face, TopAbs_EDGE); it.More(); it.Next()) {
        const TopoDS_Edge& edge = TopoDS::Edge(it.Current());
        if (BRep_Tool::Degenerated(edge)) continue;
        const FacePoint at = point_along(face, edge, kUnremarkableFraction);
        if (at.normal.SquareMagnitude() > 0) return at;
    }
    const auto within = [](double low, double high) {
        if (!Precision::IsInfinite(low) && !Precision::IsInfinite(high)) return (low + high) / 2;
        return Precision::IsInfinite(low) ? std::min(0.0, high - 1) : low + 1;
    };
    double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    BRepTools::UVBounds(face, u0, u1, v0, v1);
    return point_at(face, {within(u0, u1), within(v0, v1)});
}

std::vector<double> wing_angles(std::span<const Wing> wings) {
    const gp_Vec axis =
        point_along(TopoDS::Edge(wings.front().use.Oriented(TopAbs_FORWARD)), kUnremarkableFraction).tangent;
    std::vector<gp_Vec> inwards;
    std::vector<double> bends;
    double sharpest = 1e-9;
    for (const auto& [face, use] : wings) {
        const FacePoint at =
            point_along(face, use, is_reversed(use) ? 1 - kUnremarkableFraction : kUnremarkableFraction);
        inwards.push_back(unit_or_zero(at.normal ^ (is_reversed(use) ? -axis : axis)));
        bends.push_back(bend_along(face, at.uv, inwards.back()) * (axis ^ inwards.back()));
        sharpest = std::max(sharpest, std::abs(bends.back()));
    }

    constexpr double kTurn = 2 * std::numbers::pi;
    std::vector<double> angles;
    for (std::size_t i = 0; i < wings.size(); ++i) {
        const double angle = std::atan2((inwards[0] ^ inwards[i]) * axis, inwards[0] * inwards[i]);
        angles.push_back(std::fmod(angle + kBendAngle * bends[i] / sharpest + kTurn, kTurn));
    }
    return angles;
}

std::optional<gp_Pnt2d> elementary_parameters(const Adaptor3d_Surface& surface, const gp_Pnt& point) {
    double u = 0, v = 0;
    switch (surface.GetType()) {
        case GeomAbs_Plane:
            ElSLib::Parameters(surface.Plane(), point, u, v);
            break;
        case GeomAbs_Cylinder:
            ElSLib::Parameters(surface.Cylinder(), point, u, v);
            break;
        case GeomAbs_Cone:
            ElSLib::Parameters(surface.Cone(), point, u, v);
            break;
        case GeomAbs_Sphere:
            ElSLib::Parameters(surface.Sphere(), point, u, v);
            break;
        case GeomAbs_Torus:
            ElSLib::Parameters(surface.Torus(), point, u, v);
            break;
        default:
            return std::nullopt;
    }
    return gp_Pnt2d(u, v);
}

}  // namespace VEK::engine
