#include "platform/vek/engine/detail/tangentPoints.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include <BOPDS_Curve.hxx>
#include <BOPDS_Interf.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <IntTools_Context.hxx>
#include <IntTools_Curve.hxx>
#include <IntTools_Tools.hxx>
#include <Precision.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>

#include "platform/vek/math/constants.h"

namespace VEK::engine {
namespace {

/// Ends of curves where the faces' normals differ by more than this (as a sine) are taken as crossings.
constexpr double kNearlyTangent = 0.05;
/// How far from the point a curve may pass and still be carried to it. The check of each carried piece
/// decides; this only keeps the search near.
constexpr double kReach = 1e-2;
/// The search for the point moves no farther than this from where it starts.
constexpr double kSearchReach = 5e-2;
/// Each branch is left this many times as far from the point as the nearest that it comes.
constexpr double kParting = 4;
/// The samples of each carried piece that must lie on both faces.
constexpr int kCarriedSamples = 8;
/// Below this (relative to the faces' curvatures) the faces osculate, and their intersection near the point
/// is no longer two branches that cross.
constexpr double kSaddle = 1e-8;

using Surface = BRepAdaptor_Surface;

/// Where `surface` comes nearest `point`, from `uv` on.
double invert(const Surface& surface, const gp_Pnt& point, gp_Pnt2d& uv) {
    gp_Pnt at;
    gp_Vec du, dv;
    for (int step = 0; step < 30; ++step) {
        surface.D1(uv.X(), uv.Y(), at, du, dv);
        const gp_Vec off(at, point);
        const double a = du.Dot(du), b = du.Dot(dv), c = dv.Dot(dv);
        const double det = a * c - b * b;
        if (!(det > 0)) break;
        const double p = du.Dot(off), q = dv.Dot(off);
        const double su = (c * p - b * q) / det, sv = (a * q - b * p) / det;
        uv.SetCoord(uv.X() + su, uv.Y() + sv);
        if ((su * du + sv * dv).Magnitude() < 1e-13) break;
    }
    return surface.Value(uv.X(), uv.Y()).Distance(point);
}

gp_Vec normal_at(const Surface& surface, const gp_Pnt2d& uv) {
    gp_Pnt at;
    gp_Vec du, dv;
    surface.D1(uv.X(), uv.Y(), at, du, dv);
    const gp_Vec normal = du.Crossed(dv);
    return normal.Magnitude() > 0 ? normal / normal.Magnitude() : normal;
}

/// A point where the two surfaces meet with one normal, with its parameters on each.
struct TangentPoint {
    gp_Pnt point;
    std::array<gp_Pnt2d, 2> uv;
};

/// The point near `uv` where the surfaces touch and curve apart both ways, if there is one: where the
/// tangent plane of the first is square to the normal of the second at the point of it nearest, and the two
/// meet.
std::optional<TangentPoint> tangent_point(const std::array<const Surface*, 2>& surfaces,
                                          std::array<gp_Pnt2d, 2> uv) {
    const Surface& first = *surfaces[0];
    const Surface& second = *surfaces[1];
    const gp_Pnt start = first.Value(uv[0].X(), uv[0].Y());
    // The slopes of the first surface across the normal of the second; nought where they are tangent.
    const auto slopes = [&](const gp_Pnt2d& at, gp_Pnt2d& on_second) {
        gp_Pnt point;
        gp_Vec du, dv;
        first.D1(at.X(), at.Y(), point, du, dv);
        invert(second, point, on_second);
        const gp_Vec normal = normal_at(second, on_second);
        return std::array{du.Dot(normal), dv.Dot(normal)};
    };
    std::array<double, 4> jacobian{};
    for (int step = 0; step < 30; ++step) {
        const std::array<double, 2> here = slopes(uv[0], uv[1]);
        gp_Pnt point;
        gp_Vec du, dv;
        first.D1(uv[0].X(), uv[0].Y(), point, du, dv);
        if (!(du.Magnitude() > 0 && dv.Magnitude() > 0)) return std::nullopt;
        const double hu = 1e-4 / du.Magnitude(), hv = 1e-4 / dv.Magnitude();
        gp_Pnt2d near = uv[1];
        const std::array<double, 2> along_u = slopes(gp_Pnt2d(uv[0].X() + hu, uv[0].Y()), near);
        near = uv[1];
        const std::array<double, 2> along_v = slopes(gp_Pnt2d(uv[0].X(), uv[0].Y() + hv), near);
        jacobian = {(along_u[0] - here[0]) / hu, (along_v[0] - here[0]) / hv, (along_u[1] - here[1]) / hu,
                    (along_v[1] - here[1]) / hv};
        const double det = jacobian[0] * jacobian[3] - jacobian[1] * jacobian[2];
        if (!(std::abs(det) > 0)) return std::nullopt;
        const double su = -(jacobian[3] * here[0] - jacobian[1] * here[1]) / det;
        const double sv = -(jacobian[0] * here[1] - jacobian[2] * here[0]) / det;
        uv[0].SetCoord(uv[0].X() + su, uv[0].Y() + sv);
        if (first.Value(uv[0].X(), uv[0].Y()).Distance(start) > kSearchReach) return std::nullopt;
        if ((su * du + sv * dv).Magnitude() < 1e-12) break;
    }
    const gp_Pnt point = first.Value(uv[0].X(), uv[0].Y());
    if (invert(second, point, uv[1]) > resabs) return std::nullopt;
    if (normal_at(first, uv[0]).Crossed(normal_at(second, uv[1])).Magnitude() > 1e-6) return std::nullopt;
    // The faces cross in two branches only where they curve apart one way and together the other: the
    // slopes then form a saddle. The metric makes the test independent of the parametrisation.
    gp_Pnt at;
    gp_Vec du, dv;
    first.D1(uv[0].X(), uv[0].Y(), at, du, dv);
    const double metric = du.Dot(du) * dv.Dot(dv) - du.Dot(dv) * du.Dot(dv);
    const double det = jacobian[0] * jacobian[3] - jacobian[1] * jacobian[2];
    if (!(det < -kSaddle * metric)) return std::nullopt;
    return TangentPoint{point, uv};
}

/// One of the engine's curves of a pair of faces, with its traces on both.
struct Branch {
    Handle(Geom_BSplineCurve) curve;
    std::array<Handle(Geom2d_BSplineCurve), 2> traces;
    double tolerance = 0;
    double tangential_tolerance = 0;
    bool changed = false;

    double first() const { return curve->FirstParameter(); }
    double last() const { return curve->LastParameter(); }

    /// How far the curve lies from where its traces put it on the faces, at `t`.
    double gap(const std::array<const Surface*, 2>& surfaces, double t) const {
        double gap = 0;
        for (int side = 0; side < 2; ++side) {
            const gp_Pnt2d uv = traces[side]->Value(t);
            gap = std::max(gap, surfaces[side]->Value(uv.X(), uv.Y()).Distance(curve->Value(t)));
        }
        return gap;
    }
};

std::optional<Branch> branch_of(const IntTools_Curve& curve) {
    Branch branch;
    branch.curve = Handle(Geom_BSplineCurve)::DownCast(curve.Curve());
    branch.traces = {Handle(Geom2d_BSplineCurve)::DownCast(curve.FirstCurve2d()),
                     Handle(Geom2d_BSplineCurve)::DownCast(curve.SecondCurve2d())};
    if (branch.curve.IsNull() || branch.traces[0].IsNull() || branch.traces[1].IsNull()) return std::nullopt;
    for (const auto& trace : branch.traces) {
        if (trace->FirstParameter() != branch.first() || trace->LastParameter() != branch.last())
            return std::nullopt;
    }
    branch.tolerance = curve.Tolerance();
    branch.tangential_tolerance = curve.TangentialTolerance();
    return branch;
}

/// The part of `curve` between `from` and `to`, not periodic.
template <class Curve>
Handle(Curve) part_of(const Handle(Curve) & curve, double from, double to) {
    Handle(Curve) part = Handle(Curve)::DownCast(curve->Copy());
    if (part->IsPeriodic()) part->SetNotPeriodic();
    if (from > part->FirstParameter() || to < part->LastParameter()) part->Segment(from, to);
    return part;
}

/// `curve` run on straight from its end, or before its start, to `target`, over `span` of parameter.
template <class Curve, class Point, class Poles>
Handle(Curve) run_on(const Handle(Curve) & curve, const Point& target, double span, bool at_end) {
    const int degree = curve->Degree();
    const int poles = curve->NbPoles(), knots = curve->NbKnots();
    Poles new_poles(1, poles + degree);
    TColStd_Array1OfReal weights(1, poles + degree);
    TColStd_Array1OfReal new_knots(1, knots + 1);
    TColStd_Array1OfInteger multiplicities(1, knots + 1);
    const int shift = at_end ? 0 : degree;
    for (int i = 1; i <= poles; ++i) {
        new_poles(i + shift) = curve->Pole(i);
        weights(i + shift) = curve->Weight(i);
    }
    const int joint = at_end ? poles : 1;
    const Point from = curve->Pole(joint);
    for (int k = 1; k <= degree; ++k) {
        const double fraction = 1.0 * k / degree;
        const int index = at_end ? poles + k : degree + 1 - k;
        new_poles(index) = Point(from.Coord() * (1 - fraction) + target.Coord() * fraction);
        weights(index) = curve->Weight(joint);
    }
    const int knot_shift = at_end ? 0 : 1;
    for (int i = 1; i <= knots; ++i) {
        new_knots(i + knot_shift) = curve->Knot(i);
        multiplicities(i + knot_shift) = curve->Multiplicity(i);
    }
    if (at_end) {
        multiplicities(knots) = degree;
        new_knots(knots + 1) = curve->Knot(knots) + span;
        multiplicities(knots + 1) = degree + 1;
    } else {
        multiplicities(2) = degree;
        new_knots(1) = curve->Knot(1) - span;
        multiplicities(1) = degree + 1;
    }
    return curve->IsRational() ? new Curve(new_poles, weights, new_knots, multiplicities, degree)
                               : new Curve(new_poles, new_knots, multiplicities, degree);
}

/// The parameters of `point` on a periodic surface in the period nearest `near`.
gp_Pnt2d nearest_period(const Surface& surface, gp_Pnt2d point, const gp_Pnt2d& near) {
    if (surface.IsUPeriodic()) {
        const double period = surface.UPeriod();
        point.SetX(point.X() + period * std::round((near.X() - point.X()) / period));
    }
    if (surface.IsVPeriodic()) {
        const double period = surface.VPeriod();
        point.SetY(point.Y() + period * std::round((near.Y() - point.Y()) / period));
    }
    return point;
}

/// The part of `branch` from `from` to `to`, carried on from its end (or back from its start) to `target`;
/// nothing where the carried piece leaves either face by more than the branch's tolerance.
std::optional<Branch> carried(const Branch& branch, double from, double to, bool at_end,
                              const TangentPoint& target, const std::array<const Surface*, 2>& surfaces) {
    Branch part = branch;
    part.curve = part_of(branch.curve, from, to);
    for (int side = 0; side < 2; ++side) part.traces[side] = part_of(branch.traces[side], from, to);
    const double end = at_end ? to : from;
    const gp_Pnt joint = part.curve->Value(end);
    gp_Vec speed;
    gp_Pnt at;
    part.curve->D1(end, at, speed);
    const double distance = joint.Distance(target.point);
    const double span = speed.Magnitude() > 0 ? distance / speed.Magnitude() : 1e-3 * (to - from);
    if (!(span > 0)) return std::nullopt;

    Branch result = part;
    result.curve =
        run_on<Geom_BSplineCurve, gp_Pnt, TColgp_Array1OfPnt>(part.curve, target.point, span, at_end);
    for (int side = 0; side < 2; ++side) {
        const gp_Pnt2d uv = nearest_period(*surfaces[side], target.uv[side], part.traces[side]->Value(end));
        result.traces[side] =
            run_on<Geom2d_BSplineCurve, gp_Pnt2d, TColgp_Array1OfPnt2d>(part.traces[side], uv, span, at_end);
    }
    const double allowed = std::max(branch.tolerance, resabs);
    const double start = at_end ? end : end - span;
    double worst = 0;
    for (int k = 0; k <= kCarriedSamples; ++k)
        worst = std::max(worst, result.gap(surfaces, start + span * k / kCarriedSamples));
    if (worst > allowed) return std::nullopt;
    result.changed = true;
    return result;
}

/// Where `branch`, run from `from` towards `to`, first gets as far as `radius` from `point`.
std::optional<double> leaving(const Branch& branch, const gp_Pnt& point, double from, double to,
                              double radius) {
    constexpr int kSteps = 32;
    const auto beyond = [&](double t) { return branch.curve->Value(t).Distance(point) > radius; };
    if (beyond(from)) return std::nullopt;
    double inside = from;
    for (int step = 1; step <= kSteps; ++step) {
        double outside = std::lerp(from, to, 1.0 * step / kSteps);
        if (!beyond(outside)) {
            inside = outside;
            continue;
        }
        for (int halving = 0; halving < 60; ++halving) {
            const double middle = (inside + outside) / 2;
            (beyond(middle) ? outside : inside) = middle;
        }
        return outside;
    }
    return std::nullopt;
}

/// `branch`, or its pieces carried to `point` where it passes close by without meeting it.
std::vector<Branch> meet(const Branch& branch, const TangentPoint& point,
                         const std::array<const Surface*, 2>& surfaces) {
    const double first = branch.first(), last = branch.last();
    const double to_first = branch.curve->Value(first).Distance(point.point);
    const double to_last = branch.curve->Value(last).Distance(point.point);
    double nearest = std::min(to_first, to_last), at = to_first < to_last ? first : last;
    GeomAPI_ProjectPointOnCurve projection(point.point, branch.curve, first, last);
    if (projection.NbPoints() > 0 && projection.LowerDistance() < nearest) {
        nearest = projection.LowerDistance();
        at = projection.LowerDistanceParameter();
    }
    if (nearest <= std::max(branch.tolerance, resabs) || nearest > kReach) return {branch};
    // Within the reach the curve runs from one branch to the next: it ends short of the point, or rounds
    // the corner between two branches. Each branch is left where it lies well apart from the others, and
    // carried on from there, so that the carried pieces of several branches that stop at one place part.
    const double radius = kParting * nearest;
    // A side that never gets so far from the point ends within reach of it, and is left off.
    const std::optional<double> before = leaving(branch, point.point, at, first, radius);
    const std::optional<double> after = leaving(branch, point.point, at, last, radius);
    std::vector<Branch> pieces;
    std::optional<Branch> head, tail;
    if (before && !(head = carried(branch, first, *before, true, point, surfaces))) return {branch};
    if (after && !(tail = carried(branch, *after, last, false, point, surfaces))) return {branch};
    if (head) pieces.push_back(std::move(*head));
    if (tail) pieces.push_back(std::move(*tail));
    return pieces.empty() ? std::vector{branch} : pieces;
}

void carry_in(BOPDS_InterfFF& pair, const BOPDS_DS& data, IntTools_Context& context) {
    BOPDS_VectorOfCurve& curves = pair.ChangeCurves();
    if (curves.IsEmpty()) return;
    int one = 0, other = 0;
    pair.Indices(one, other);
    const TopoDS_Face& first_face = TopoDS::Face(data.Shape(one));
    const TopoDS_Face& second_face = TopoDS::Face(data.Shape(other));
    const Surface first(first_face, /*R=*/false);
    const Surface second(second_face, /*R=*/false);
    const std::array<const Surface*, 2> surfaces{&first, &second};

    std::vector<std::optional<Branch>> branches;
    for (int i = 0; i < curves.Length(); ++i) branches.push_back(branch_of(curves(i).Curve()));

    // Points near the ends of curves where the faces touch with one normal, and which both faces hold.
    std::vector<TangentPoint> points;
    for (const std::optional<Branch>& branch : branches) {
        if (!branch) continue;
        for (const double end : {branch->first(), branch->last()}) {
            const std::array uv{branch->traces[0]->Value(end), branch->traces[1]->Value(end)};
            if (normal_at(first, uv[0]).Crossed(normal_at(second, uv[1])).Magnitude() > kNearlyTangent)
                continue;
            const std::optional<TangentPoint> point = tangent_point(surfaces, uv);
            if (!point || point->point.Distance(branch->curve->Value(end)) > kReach) continue;
            if (std::ranges::any_of(points, [&](const TangentPoint& known) {
                    return known.point.Distance(point->point) <= resabs;
                }))
                continue;
            if (context.IsValidPointForFaces(point->point, first_face, second_face, resabs))
                points.push_back(*point);
        }
    }
    if (points.empty()) return;

    // Each curve in its place, or its pieces in its place.
    std::vector<std::vector<Branch>> pieces_of(curves.Length());
    bool changed = false;
    for (int i = 0; i < curves.Length(); ++i) {
        if (!branches[i]) continue;
        std::vector<Branch> pieces{*branches[i]};
        for (const TangentPoint& point : points) {
            std::vector<Branch> next;
            for (const Branch& piece : pieces) {
                for (Branch& part : meet(piece, point, surfaces)) next.push_back(std::move(part));
            }
            pieces = std::move(next);
        }
        if (std::ranges::any_of(pieces, [](const Branch& piece) { return piece.changed; })) {
            pieces_of[i] = std::move(pieces);
            changed = true;
        }
    }
    if (!changed) return;

    BOPDS_VectorOfCurve kept(curves.Length(), curves.Allocator());
    for (int i = 0; i < curves.Length(); ++i) {
        if (pieces_of[i].empty()) {
            kept.Appended() = curves(i);
            continue;
        }
        const double tolerance = curves(i).Tolerance();
        for (const Branch& branch : pieces_of[i]) {
            IntTools_Curve curve(branch.curve, branch.traces[0], branch.traces[1], branch.tolerance,
                                 branch.tangential_tolerance);
            Bnd_Box box;
            if (!IntTools_Tools::CheckCurve(curve, box)) return;
            box.Enlarge(tolerance);
            BOPDS_Curve& made = kept.Appended();
            made.SetCurve(curve);
            made.SetBox(box);
            made.SetTolerance(tolerance);
        }
    }
    curves = kept;
}

}  // namespace

void carry_to_tangent_points(BOPDS_DS& data, IntTools_Context& context) {
    BOPDS_VectorOfInterfFF& pairs = data.InterfFF();
    for (int i = 0; i < pairs.Length(); ++i) carry_in(pairs(i), data, context);
}

}  // namespace VEK::engine
