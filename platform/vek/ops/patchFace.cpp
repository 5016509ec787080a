/*
 * Turns a function over a parameter rectangle, with a boundary of edges, into an engine face.
 * `carrier_of` tries analytic surfaces from the plane to the revolved curve, keeps the first that
 * `carries` confirms on a probe grid, and fits a surface otherwise. A `Carrier` joins that surface
 * to a map from the function's parameters to its own, through which the boundary's traces become
 * parameter curves. `FaceBuilder` picks the carrier on construction; `bounded_by` then adds the
 * loops and raises the tolerances of the caller's edges and vertices in place. `plane_patch_face`
 * skips the search, and `whole_patch_face` first makes vertices and edges of its own.
 */
#include "platform/vek/ops/patchFace.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <ElCLib.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_SurfaceOfLinearExtrusion.hxx>
#include <Geom_SurfaceOfRevolution.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <TopExp.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Wire.hxx>
#include <gce_MakeCirc.hxx>

#include "platform/vek/engine/probe.h"
#include "platform/vek/math/constants.h"
#include "platform/vek/math/outcome.h"

namespace VEK::ops {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTurn = 2 * kPi;
/// How far a function may stray from the analytic surface that it is taken for.
constexpr double kAnalyticTolerance = 3 * kFitTarget;
/// Cells along each side of the grid on which a patch is probed.
constexpr int kCells = 8;
// Gaps are measured at samples, so tolerances get a fifth more to cover what lies between them: a
// gap of 0.001 gives 0.0012.
constexpr double kToleranceMargin = 1.2;

/// An engine surface, and its parameters for those of the function.
struct Carrier {
    Handle(Geom_Surface) surface;
    // Takes the function's parameters to those of `surface`, so that `surface` at the result meets
    // the function at the argument. The two need not agree in order, scale or direction.
    std::function<gp_Pnt2d(const gp_Pnt2d&)> parameters;
};

/// The function over the unit square.
struct UnitPatch {
    // A reference, which copies of this struct and the lambdas that capture them share: the
    // `PatchSurface` must outlive each carrier made from it.
    const PatchSurface& patch;

    gp_Pnt2d parameters(double a, double b) const {
        return {std::lerp(patch.u.first, patch.u.last, a), std::lerp(patch.v.first, patch.v.last, b)};
    }
    // The inverse of `parameters`: with u from 2 to 6, u = 3 gives 0.25. It divides by the lengths
    // of both ranges, so neither may be zero.
    gp_Pnt2d fractions(const gp_Pnt2d& at) const {
        return {(at.X() - patch.u.first) / (patch.u.last - patch.u.first),
                (at.Y() - patch.v.first) / (patch.v.last - patch.v.first)};
    }
    gp_Pnt operator()(double a, double b) const {
        const gp_Pnt2d at = parameters(a, b);
        return patch.point(at.X(), at.Y());
    }
};

// Probes 8 by 8 points, the patch's border included, since the steps run from 0/7 to 7/7. It tests
// the surface and the parameter map together: a right surface with a wrong map fails too.
bool carries(const Carrier& carrier, UnitPatch patch) {
    constexpr int kSteps = kCells - 1;
    for (int j = 0; j <= kSteps; ++j) {
        for (int i = 0; i <= kSteps; ++i) {
            const double a = static_cast<double>(i) / kSteps;
            const double b = static_cast<double>(j) / kSteps;
            const gp_Pnt2d uv = carrier.parameters(patch.parameters(a, b));
            // Written as a negated `<=` so that a distance that is not a number fails as well.
            if (!(carrier.surface->Value(uv.X(), uv.Y()).Distance(patch(a, b)) <= kAnalyticTolerance))
                return false;
        }
    }
    return true;
}

// For elementary surfaces. A point for which no parameters are found fails the requirement instead
// of yielding a default.
gp_Pnt2d invert(const GeomAdaptor_Surface& surface, const gp_Pnt& point) {
    const std::optional<gp_Pnt2d> uv = engine::elementary_parameters(surface, point);
    require(uv.has_value());
    return *uv;
}

std::optional<Carrier> plane_of(UnitPatch patch) {
    // The grid's area vector points the way the function's normal does, however the patch bends in its plane.
    gp_Vec normal;
    // Each piece is two cells wide and one high, which makes 32 pieces. The cross product of a
    // piece's diagonals is twice its area vector: for a flat 2 by 1 piece, (2, 1) x (-2, 1) = 4.
    // Parts that fold back cancel out in the sum.
    for (int j = 0; j < kCells; ++j) {
        for (int i = 0; i < kCells; i += 2) {
            const auto corner = [&](int di, int dj) {
                return patch(1.0 * (i + di) / kCells, 1.0 * (j + dj) / kCells);
            };
            normal += gp_Vec(corner(0, 0), corner(2, 1)).Crossed(gp_Vec(corner(2, 0), corner(0, 1)));
        }
    }
    // Without a net area there is no direction to take, and `gp_Dir` raises an exception on a null
    // vector.
    if (normal.Magnitude() <= resabs * resabs) return std::nullopt;
    // Rounding noise in a component becomes an exact zero, so that a plane square to an axis gets
    // a normal exactly along it.
    const auto exact = [&](double part) {
        return std::abs(part) < resmch / 1000 * normal.Magnitude() ? 0 : part;
    };
    // One corner and the summed normal fix the plane. Whether the rest of the patch lies in it is
    // left to `carries`.
    const Handle(Geom_Surface) plane =
        new Geom_Plane(patch(0, 0), gp_Dir(exact(normal.X()), exact(normal.Y()), exact(normal.Z())));
    return Carrier{plane, [patch, adaptor = GeomAdaptor_Surface(plane)](const gp_Pnt2d& at) {
                       return invert(adaptor, patch.patch.point(at.X(), at.Y()));
                   }};
}

/// The parameters of a surface of revolution, continuous over the whole patch and defined on the axis too.
class Unwrapped {
public:
    Unwrapped(const Handle(Geom_Surface) & surface, const gp_Ax1& axis, UnitPatch patch)
        : surface_(surface), axis_(axis), patch_(patch) {
        // Goes through the cells row by row and moves each centre by whole turns next to its left
        // neighbour, or to the cell one row back at the start of a row. After a neighbour at 6.2,
        // a raw angle of 0.1 becomes 6.383. This holds as long as the angle changes by less than
        // half a turn from cell to cell.
        for (int cell = 0; cell < kCells * kCells; ++cell) {
            const int i = cell % kCells;
            const gp_Pnt2d uv = invert(surface_, patch((i + 0.5) / kCells, (cell / kCells + 0.5) / kCells));
            centres_[cell] = cell == 0 ? uv : near(uv, centres_[i == 0 ? cell - kCells : cell - 1]);
        }
        // Cell 36, which is row 4, column 4. All centres move by the same whole turns, so that
        // this one comes within half a turn of pi and the cells stay continuous with each other.
        const gp_Pnt2d middle = centres_[(kCells + 1) * kCells / 2];
        const gp_Vec2d shift(middle, near(middle, {kPi, kPi}));
        for (gp_Pnt2d& centre : centres_) centre.Translate(shift);
    }

    // The inverted angle is known only up to whole turns; the centre of the cell that holds the
    // point decides which turn is meant. Neighbouring points thus get neighbouring parameters even
    // across the surface's seam.
    gp_Pnt2d operator()(const gp_Pnt2d& at) const {
        const gp_Pnt2d fraction = patch_.fractions(at);
        const gp_Pnt point = patch_.patch.point(at.X(), at.Y());
        gp_Pnt2d uv = invert(surface_, point);
        // On the axis every angle describes the same point, so the inverted one says nothing and
        // is replaced.
        if (axis_.Distance(point) < resabs) uv.SetX(angle_towards_middle(fraction));
        // A fraction of 1 would give cell 8, and rounding may push one slightly below 0; both are
        // held to the border cells.
        const auto cell = [](double part) {
            return std::clamp(static_cast<int>(part * kCells), 0, kCells - 1);
        };
        return near(uv, centres_[cell(fraction.Y()) * kCells + cell(fraction.X())]);
    }

private:
    // For a pole along the side b = 0, the point at the same a and b = 0.5 is off the axis and
    // gives the angle of its meridian. For a pole along a = 0 that point is still on the axis, so
    // the one at a = 0.5 and the same b serves.
    double angle_towards_middle(const gp_Pnt2d& fraction) const {
        const gp_Pnt point = patch_(fraction.X(), 0.5);
        return invert(surface_, axis_.Distance(point) < resabs ? patch_(0.5, fraction.Y()) : point).X();
    }
    // Moves the angles by whole turns to within half a turn of the reference. V is left alone
    // unless it is periodic, as on a torus; on a cylinder or cone it is a length.
    gp_Pnt2d near(const gp_Pnt2d& uv, const gp_Pnt2d& reference) const {
        const auto shifted = [](double angle, double to) { return to + std::remainder(angle - to, kTurn); };
        return {shifted(uv.X(), reference.X()),
                surface_.IsVPeriodic() ? shifted(uv.Y(), reference.Y()) : uv.Y()};
    }

    GeomAdaptor_Surface surface_;
    gp_Lin axis_;
    UnitPatch patch_;
    // Continuous parameters at the cell centres, row by row: cell (i, j) is at j * 8 + i. The
    // constructor must fill them before the call operator can use them.
    std::array<gp_Pnt2d, kCells * kCells> centres_;
};

/// The analytic surface whose meridian runs through three points, given by radius and height.
Handle(Geom_Surface) revolved(const gp_Ax3& frame, const std::array<gp_Pnt, 3>& meridian) {
    // Meridian points have the radius as X and the height along the frame's axis as Y.
    const auto at_height = [&](double height) {
        return frame.Translated(gp_Vec(frame.Direction()) * height);
    };
    const gp_Vec chord(meridian[0], meridian[2]);
    // A meridian whose ends meet gives no chord to judge straightness by.
    if (chord.Magnitude() < resabs) return {};
    if (gp_Lin(meridian[0], chord).Distance(meridian[1]) < kFitTarget) {
        // A straight meridian at constant height sweeps a flat ring, which is no surface of this
        // kind.
        if (std::abs(chord.Y()) < resabs) return {};
        if (std::abs(chord.X()) < kFitTarget) return new Geom_CylindricalSurface(frame, meridian[1].X());
        // The frame moves to the height of the middle point, whose radius becomes the reference
        // radius. From radius 1 to 3 over a height of 2, the half angle is atan(2 / 2), or 45
        // degrees; where the radius shrinks with the height it is negative.
        return new Geom_ConicalSurface(at_height(meridian[1].Y()), std::atan(chord.X() / chord.Y()),
                                       meridian[1].X());
    }
    const gce_MakeCirc circle(meridian[0], meridian[1], meridian[2]);
    if (!circle.IsDone()) return {};
    const gp_Pnt centre = circle.Value().Location();
    const double radius = circle.Value().Radius();
    // A meridian circle centred on the axis sweeps a sphere. With its centre off the axis it
    // sweeps a torus, whose major radius is the distance of that centre and so cannot be negative.
    if (std::abs(centre.X()) < kFitTarget) return new Geom_SphericalSurface(at_height(centre.Y()), radius);
    if (centre.X() < 0) return {};
    return new Geom_ToroidalSurface(at_height(centre.Y()), centre.X(), radius);
}

/// A cone, sphere or torus, where `point(around, along)` runs on parallels with its first parameter.
std::optional<Carrier> revolution_of(UnitPatch patch, const SurfaceFunction& point) {
    // The parallel halfway along supplies the axis and the angle that the patch covers. It must be
    // a circle; other conics are left to the later guesses.
    const std::optional<FittedCurve> parallel =
        uniform_conic([&](double around) { return point(around, 0.5); });
    if (!parallel || GeomAdaptor_Curve(parallel->curve).GetType() != GeomAbs_Circle) return std::nullopt;
    const gp_Circ circle = GeomAdaptor_Curve(parallel->curve).Circle();

    std::array<gp_Pnt, 3> meridian;
    // The angle that the patch leaves open: a patch over 4.712 leaves 1.571. The start points
    // below may drift from the circle's zero angle by at most half of it, so a full turn allows no
    // drift beyond `resabs`.
    const double free_angle = kTurn - parallel->last;
    for (std::size_t i = 0; i < meridian.size(); ++i) {
        // Samples at 0.11, 0.42 and 0.73 keep away from both ends, where the patch may shrink to a
        // pole.
        const gp_Pnt on = point(0, 0.11 + 0.31 * i);
        // A face that winds round its surface does not fit into one period.
        if (std::abs(std::remainder(ElCLib::Parameter(circle, on), kTurn)) > free_angle / 2 + resabs) {
            return std::nullopt;
        }
        // Radius from the axis and height above the circle's centre, as `revolved` expects them.
        meridian[i] = {gp_Lin(circle.Axis()).Distance(on),
                       gp_Vec(circle.Location(), on).Dot(circle.Axis().Direction()), 0};
    }
    // Turning the frame back by half the open angle puts the seam in the middle of the gap. A
    // patch over 3/2 pi then runs from pi/4 to 7/4 pi, centred on pi, which is where `Unwrapped`
    // places its middle cell.
    const Handle(Geom_Surface) surface =
        revolved(gp_Ax3(circle.Position()).Rotated(circle.Axis(), -free_angle / 2), meridian);
    if (surface.IsNull()) return std::nullopt;
    return Carrier{surface, Unwrapped(surface, circle.Axis(), patch)};
}

std::optional<Carrier> revolution_in_u(UnitPatch patch) { return revolution_of(patch, patch); }

// Swaps the arguments for the search alone. The parameter map is still built on the unswapped
// patch, as callers pass the function's own parameters.
std::optional<Carrier> revolution_in_v(UnitPatch patch) {
    return revolution_of(patch, [patch](double around, double along) { return patch(along, around); });
}

// Takes the side b = 0 as the base and the side a = 0 as the ruling, whose ends must differ. That
// the other rulings are parallel and evenly run is for `carries` to find out.
std::optional<Carrier> extruded_conic(UnitPatch patch) {
    const std::optional<FittedCurve> base = uniform_conic([&](double a) { return patch(a, 0); });
    const gp_Vec ruling(patch(0, 0), patch(0, 1));
    if (!base || ruling.Magnitude() < resabs) return std::nullopt;
    // The extrusion keeps just the direction of the ruling and counts V as a length, hence the
    // factor in the map: with a ruling 5 long, a fraction of 0.4 gives V = 2.
    return Carrier{new Geom_SurfaceOfLinearExtrusion(base->curve, ruling),
                   [patch, base, height = ruling.Magnitude()](const gp_Pnt2d& at) {
                       const gp_Pnt2d fraction = patch.fractions(at);
                       return gp_Pnt2d(std::lerp(base->first, base->last, fraction.X()),
                                       height * fraction.Y());
                   }};
}

// Looks for circles along b alone, with the profile along a; a surface turned along a falls
// through to the fit unless an earlier guess has matched it.
std::optional<Carrier> revolved_curve(UnitPatch patch) {
    const std::optional<FittedCurve> parallel = uniform_conic([&](double b) { return patch(0.5, b); });
    if (!parallel || GeomAdaptor_Curve(parallel->curve).GetType() != GeomAbs_Circle) return std::nullopt;
    const gp_Ax1 axis = GeomAdaptor_Curve(parallel->curve).Circle().Axis();
    // The meridian is fitted over fractions, so the breaks must be fractions too: with u from 2 to
    // 6, a break at 3 moves to 0.25.
    Breaks breaks = patch.patch.u.breaks;
    for (Break& at : breaks) at.at = patch.fractions({at.at, 0}).X();
    const FittedCurve meridian = fit_curve([&](double a) { return patch(a, 0); }, breaks);
    return Carrier{new Geom_SurfaceOfRevolution(meridian.curve, axis),
                   [patch, meridian, angle = parallel->last](const gp_Pnt2d& at) {
                       // The engine's U is the angle and its V runs along the meridian, so the
                       // function's two parameters change places here.
                       const gp_Pnt2d fraction = patch.fractions(at);
                       return gp_Pnt2d(angle * fraction.Y(),
                                       std::lerp(meridian.first, meridian.last, fraction.X()));
                   }};
}

Carrier carrier_of(UnitPatch patch) {
    // The order matters, since the first match wins: a round cylinder is also an extruded conic,
    // but `revolution_in_u` and `revolution_in_v` come first and give an elementary surface.
    for (const auto guess : {plane_of, revolution_in_u, revolution_in_v, extruded_conic, revolved_curve}) {
        if (auto carrier = guess(patch); carrier && carries(*carrier, patch)) return *carrier;
    }
    // The fit runs over the function's own ranges, so its parameters need no translation.
    return {fit_surface(patch.patch.point, patch.patch.u, patch.patch.v),
            [](const gp_Pnt2d& at) { return at; }};
}

/// Builds the face on its carrier, as if the carrier's normal were the function's.
class FaceBuilder {
public:
    // Chooses the surface once; all later steps go through `carrier_`. The builder refers to
    // `patch` and must not outlive it.
    explicit FaceBuilder(const PatchSurface& patch) : carrier_(carrier_of({patch})) {
        const UnitPatch unit{patch};
        const auto at = [&](double a, double b) { return carrier_.parameters(unit.parameters(a, b)); };
        const gp_Pnt2d middle = at(0.5, 0.5);
        // Small steps in a and b from the middle show whether the map keeps their turning sense.
        // For a revolved curve a step in a moves V and one in b moves U, so the product is 0 * 0 -
        // dv * du < 0 and the face has to be reversed.
        reversed_ = gp_Vec2d(middle, at(0.51, 0.5)).Crossed(gp_Vec2d(middle, at(0.5, 0.51))) < 0;

        gp_Pnt point;
        gp_Vec along_u, along_v;
        // Length in space per unit of parameter, the larger of both directions: on a cylinder of
        // radius 10, U gives 10 and V gives 1, so the scale is 10. It goes to the fit of the
        // parameter curves.
        carrier_.surface->D1(middle.X(), middle.Y(), point, along_u, along_v);
        scale_ = std::max(along_u.Magnitude(), along_v.Magnitude());
        builder_.MakeFace(face_, carrier_.surface, Precision::Confusion());
    }

    // Fills the builder's single `face_`, so a builder serves one boundary.
    TopoDS_Face bounded_by(std::span<const PatchSide> boundary) {
        // On a plane, poles are dropped and seams cut the boundary: outer ring, seam, inner ring,
        // seam gives the loops outer and inner, and the empty rest adds nothing. On other surfaces
        // all sides stay in one loop, poles as degenerated edges.
        const bool planar = carrier_.surface->IsKind(STANDARD_TYPE(Geom_Plane));
        std::vector<TopoDS_Edge> edges;
        for (const PatchSide& side : boundary) {
            const PatchSide* twin = twin_of(side, boundary);
            if (!planar) {
                if (!side.edge.IsNull()) attach(side, twin);
                edges.push_back(side.edge.IsNull() ? pole_edge(side) : side.edge);
            } else if (twin) {
                // A plane needs no seam: what lies on either side of it is a loop of its own.
                add_loop(std::exchange(edges, {}));
            } else if (!side.edge.IsNull()) {
                // No parameter curve is stored on a plane, so the gap is taken through the trace
                // itself.
                measure(side, {});
                edges.push_back(side.edge);
            }
        }
        add_loop(edges);
        return TopoDS::Face(face_.Oriented(reversed_ ? TopAbs_REVERSED : TopAbs_FORWARD));
    }

private:
    static bool is_forward(const PatchSide& side) { return side.edge.Orientation() == TopAbs_FORWARD; }

    /// The carrier's parameters at a fraction of the edge's range.
    gp_Pnt2d trace(const PatchSide& side, double fraction) const {
        // The trace counts along the boundary, while the edge's range runs against it when the
        // edge is reversed: 0.25 of the range is then 0.75 of the trace.
        return carrier_.parameters(side.trace(is_forward(side) ? fraction : 1 - fraction));
    }

    // Fits over the edge's own range, because the engine expects the curve in space and the one on
    // the surface to meet at equal parameters. It also raises the edge's tolerance through
    // `measure`.
    Handle(Geom2d_Curve) parameter_curve(const PatchSide& side) const {
        FitRange range;
        BRep_Tool::Range(side.edge, range.first, range.last);
        const Handle(Geom2d_Curve) curve = fit_curve2d(
            [&](double at) { return trace(side, (at - range.first) / (range.last - range.first)); }, range,
            scale_);
        measure(side, curve);
        return curve;
    }

    // `IsSame` ignores orientation, so the two opposite uses of a seam edge find each other. A
    // pole has no edge and no twin.
    static const PatchSide* twin_of(const PatchSide& side, std::span<const PatchSide> boundary) {
        for (const PatchSide& other : boundary) {
            if (&other != &side && !side.edge.IsNull() && other.edge.IsSame(side.edge)) return &other;
        }
        return nullptr;
    }

    void add_loop(const std::vector<TopoDS_Edge>& edges) {
        if (edges.empty()) return;
        TopoDS_Wire wire;
        builder_.MakeWire(wire);
        for (const TopoDS_Edge& edge : edges) builder_.Add(wire, edge);
        wire.Closed(true);
        // A reversed face turns its wires round once more, so reversing the wire here makes the
        // boundary run as the caller gave it.
        builder_.Add(face_, reversed_ ? wire.Reversed() : wire);
    }

    // The tolerance of 0 leaves in place what `measure` has just set, as these updates can raise a
    // tolerance but not lower it.
    void attach(const PatchSide& side, const PatchSide* twin) const {
        if (!twin) {
            builder_.UpdateEdge(side.edge, parameter_curve(side), face_, 0);
        } else if (is_forward(side) != reversed_) {
            // A seam takes both curves in one call, made from one of its two sides. The first
            // curve belongs to the edge where it is forward in `face_`: that is the forward side,
            // or the reversed one when `add_loop` reverses the wire.
            builder_.UpdateEdge(TopoDS::Edge(side.edge.Oriented(TopAbs_FORWARD)), parameter_curve(side),
                                parameter_curve(*twin), face_, 0);
        }
    }

    /// Makes the edge and its vertices tolerant enough to reach the surface.
    void measure(const PatchSide& side, const Handle(Geom2d_Curve) & on_surface) const {
        constexpr int kSamples = 66;
        double first, last, gap = 0;
        const Handle(Geom_Curve) curve = BRep_Tool::Curve(side.edge, first, last);
        // Compares at 67 points against a fitted curve, and at 12 (every sixth) on a plane.
        const int step = on_surface.IsNull() ? kSamples / 11 : 1;
        for (int i = 0; i <= kSamples; i += step) {
            const double fraction = static_cast<double>(i) / kSamples;
            const double at = std::lerp(first, last, fraction);
            const gp_Pnt2d uv = on_surface.IsNull() ? trace(side, fraction) : on_surface->Value(at);
            gap = std::max(gap, curve->Value(at).Distance(carrier_.surface->Value(uv.X(), uv.Y())));
        }
        builder_.UpdateEdge(side.edge, gap * kToleranceMargin);
        for (const TopoDS_Vertex& end : {TopExp::FirstVertex(side.edge), TopExp::LastVertex(side.edge)}) {
            const gp_Pnt point = BRep_Tool::Pnt(end);
            // The vertex may lie off the curve's end, and that end off the surface, so the two
            // distances add up. The nearer end is taken, whichever vertex this is: a gap of 0.001
            // and a slack of 0.002 give 0.0036.
            const double slack =
                std::min(point.Distance(curve->Value(first)), point.Distance(curve->Value(last)));
            builder_.UpdateVertex(end, (gap + slack) * kToleranceMargin);
        }
    }

    // The side is one point in space but a line in the carrier's parameters. That line is all the
    // geometry the edge gets, and it must have a length, as `along` divides by it.
    TopoDS_Edge pole_edge(const PatchSide& side) const {
        const gp_Pnt2d start = carrier_.parameters(side.trace(0));
        const gp_Pnt2d end = carrier_.parameters(side.trace(1));
        const double length = start.Distance(end);
        const auto along = [&](double at) { return start.Translated(gp_Vec2d(start, end) * (at / length)); };
        TopoDS_Edge edge;
        builder_.MakeEdge(edge);
        builder_.UpdateEdge(edge, fit_curve2d(along, {0, length}, 1), face_, Precision::Confusion());
        // The one vertex is both start and end.
        builder_.Add(edge, side.pole.Oriented(TopAbs_FORWARD));
        builder_.Add(edge, side.pole.Oriented(TopAbs_REVERSED));
        builder_.Range(edge, 0, length);
        builder_.Degenerated(edge, true);
        return edge;
    }

    Carrier carrier_;
    // Whether the carrier's normal points against the function's.
    bool reversed_ = false;
    double scale_ = 1;
    BRep_Builder builder_;
    // Stays forward while loops and curves are added, which `attach` relies on; `bounded_by`
    // applies the orientation to what it returns.
    TopoDS_Face face_;
};

}  // namespace

TopoDS_Face patch_face(const PatchSurface& surface, std::span<const PatchSide> boundary) {
    return FaceBuilder(surface).bounded_by(boundary);
}

std::optional<TopoDS_Face> plane_patch_face(const gp_Pln& plane, std::span<const PatchSide> boundary) {
    struct Line {
        TopoDS_Edge edge;
        gp_Pnt first, last;
    };
    std::vector<Line> lines;
    // All sides are checked before the first tolerance changes, so a refusal leaves the caller's
    // edges as they were. A trimmed curve over a line is refused too.
    for (const PatchSide& side : boundary) {
        double first = 0, last = 0;
        const Handle(Geom_Curve) curve =
            side.edge.IsNull() ? Handle(Geom_Curve)() : BRep_Tool::Curve(side.edge, first, last);
        if (curve.IsNull() || !curve->IsKind(STANDARD_TYPE(Geom_Line))) return std::nullopt;
        lines.push_back({side.edge, curve->Value(first), curve->Value(last)});
    }
    const BRep_Builder builder;
    TopoDS_Wire wire;
    builder.MakeWire(wire);
    for (const Line& line : lines) {
        const double gap = std::max(plane.Distance(line.first), plane.Distance(line.last));
        builder.UpdateEdge(line.edge, gap * kToleranceMargin);
        for (const TopoDS_Vertex& end : {TopExp::FirstVertex(line.edge), TopExp::LastVertex(line.edge)}) {
            const gp_Pnt point = BRep_Tool::Pnt(end);
            const double slack = std::min(point.Distance(line.first), point.Distance(line.last));
            builder.UpdateVertex(end, (gap + slack) * kToleranceMargin);
        }
        builder.Add(wire, line.edge);
    }
    wire.Closed(true);
    TopoDS_Face face;
    builder.MakeFace(face, new Geom_Plane(plane), Precision::Confusion());
    builder.Add(face, wire);
    return face;
}

TopoDS_Face whole_patch_face(const PatchSurface& surface) {
    const UnitPatch unit{surface};
    // Counter-clockwise in the parameters, as `patch_face` expects its boundary.
    const std::array corners{unit.parameters(0, 0), unit.parameters(1, 0), unit.parameters(1, 1),
                             unit.parameters(0, 1)};
    const auto point = [&](const gp_Pnt2d& at) { return surface.point(at.X(), at.Y()); };
    std::vector<TopoDS_Vertex> vertices;
    // Corners that meet in space share a vertex, but each still gets an entry, so that index i
    // stays that of corner i. A cylinder closed along u gives A, A, B, B.
    for (const gp_Pnt2d& corner : corners) {
        const auto same = std::ranges::find_if(vertices, [&](const TopoDS_Vertex& earlier) {
            return BRep_Tool::Pnt(earlier).IsEqual(point(corner), resabs);
        });
        vertices.push_back(same != vertices.end() ? *same : vertex_at(point(corner)));
    }

    std::vector<PatchSide> boundary;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const std::size_t next = (i + 1) % corners.size();
        // The trace refers to `corners`, so the sides are good only within this function.
        PatchSide side{.trace =
                           [&, i, next](double at) {
                               return gp_Pnt2d(corners[i].XY() * (1 - at) + corners[next].XY() * at);
                           },
                       .pole = vertices[i]};
        const auto curve = [&](double at) { return point(side.trace(at)); };
        // The point at 0.37 is what tells a closed side from a pole: on a full circle both ends
        // coincide with the start, but this point does not.
        const auto runs_with = [&](const CurveFunction& other) {
            return std::ranges::all_of(std::array{0.0, 0.37, 1.0},
                                       [&](double at) { return curve(at).IsEqual(other(at), resabs); });
        };
        if (i >= 2 && runs_with([&](double at) { return point(boundary[i - 2].trace(1 - at)); }) &&
            !boundary[i - 2].edge.IsNull()) {
            // Sides 2 and 3 run against sides 0 and 1, hence the `1 - at` above. Sharing the edge
            // in reverse is how `patch_face` recognises a seam. Where the opposite side is a pole
            // there is no edge to share.
            side.edge = TopoDS::Edge(boundary[i - 2].edge.Reversed());
        } else if (!runs_with([&](double) { return curve(0); })) {
            // A side that stays at its start point gets no edge and goes on as a pole.
            side.edge = edge_along(fit_curve(curve), vertices[i], vertices[next]);
        }
        boundary.push_back(side);
    }
    return patch_face(surface, boundary);
}

TopoDS_Vertex vertex_at(const gp_Pnt& point) {
    TopoDS_Vertex vertex;
    BRep_Builder().MakeVertex(vertex, point, Precision::Confusion());
    return vertex;
}

TopoDS_Edge edge_along(const FittedCurve& fitted, const TopoDS_Vertex& start, const TopoDS_Vertex& end) {
    const BRep_Builder builder;
    TopoDS_Edge edge;
    builder.MakeEdge(edge, fitted.curve, Precision::Confusion());
    // The engine marks the start by a forward vertex and the end by a reversed one. Both may be
    // the same vertex, which closes the edge.
    builder.Add(edge, start.Oriented(TopAbs_FORWARD));
    builder.Add(edge, end.Oriented(TopAbs_REVERSED));
    builder.Range(edge, fitted.first, fitted.last);
    builder.UpdateVertex(
        start, BRep_Tool::Pnt(start).Distance(fitted.curve->Value(fitted.first)) * kToleranceMargin);
    builder.UpdateVertex(end,
                         BRep_Tool::Pnt(end).Distance(fitted.curve->Value(fitted.last)) * kToleranceMargin);
    return edge;
}

}  // namespace VEK::ops
