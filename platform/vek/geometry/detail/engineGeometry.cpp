/*
 * Converts curves and surfaces between Open CASCADE geometry and the kernel's own equations, in
 * both directions, along with transforms. Towards equations, trims are peeled off, elementary
 * shapes are rebuilt from their frames and radii, and other shapes are tested for a simpler
 * analytic form before they stay splines. Towards the engine, each kind of equation maps to the
 * matching engine class, with a substitute built where the engine has no such shape. The two sides
 * may parametrise one shape differently, so curves travel with their range, and ParameterMap
 * relates the parameters of a surface pair, by an affine map if one holds and otherwise through
 * points in space.
 */
#include "platform/vek/geometry/detail/engineGeometry.h"

#include <cmath>

#include <GeomConvert.hxx>
#include <GeomConvert_ApproxCurve.hxx>
#include <Geom_Circle.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Ellipse.hxx>
#include <Geom_Line.hxx>
#include <Geom_OffsetCurve.hxx>
#include <Geom_Plane.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_SurfaceOfLinearExtrusion.hxx>
#include <Geom_SurfaceOfRevolution.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <ShapeAnalysis_Surface.hxx>

#include "platform/vek/geometry/detail/fitting.h"
#include "platform/vek/geometry/detail/numerics.h"
#include "platform/vek/geometry/detail/splineData.h"
#include "platform/vek/geometry/simplify.h"

namespace VEK::engine {
namespace {

using detail::kPi;

// Gives null for another kind of geometry and for a null handle. The pointer is borrowed: it lasts
// only as long as some handle keeps the object alive.
template <class Kind, class Base>
const Kind* kind_of(const Handle(Base) & geometry) {
    return dynamic_cast<const Kind*>(geometry.get());
}

// Engine curves to equations.

Handle(Geom_Curve) untrimmed(Handle(Geom_Curve) geometry) {
    while (const auto* trimmed = kind_of<Geom_TrimmedCurve>(geometry)) geometry = trimmed->BasisCurve();
    // A trimmed curve shares the parameters of its basis, so a range given for the trimmed curve
    // still holds for what is returned.
    return geometry;
}

// An engine conic starts at its X direction and turns anticlockwise about a right-handed frame, as
// the kernel's ellipse does, so parameters carry over unchanged. Radii 4 and 2 give ratio 0.5;
// equal radii give exactly 1, even when both are zero.
std::unique_ptr<curve> conic_equation(const Geom_Conic& conic, double major, double minor) {
    const gp_Ax2& frame = conic.Position();
    return std::make_unique<ellipse>(from_engine(frame.Location()), from_engine(frame.Direction()),
                                     from_engine(frame.XDirection()) * major,
                                     major == minor ? 1 : minor / major);
}

std::vector<position> sample(const Geom_Curve& geometry, double first, double last) {
    constexpr int kPieces = 32;
    std::vector<position> points;
    // The points stay in order from `first` to `last`, which span_through needs to follow the
    // curve round a seam.
    for (const double t : detail::subdivided({first, last}, kPieces))
        points.push_back(from_engine(geometry.Value(t)));
    return points;
}

/// The part of an analytic equation that passes through `points`.
CurveSpan span_through(std::unique_ptr<curve> equation, const std::vector<position>& points) {
    // Each parameter found guides the next, so that on a periodic curve the end can run on past
    // the seam instead of jumping back a turn. `points` must not be empty.
    const double start = equation->param(points.front());
    double end = start;
    for (const position& point : points) end = equation->param(point, end);
    const double period = equation->param_period();
    // Coinciding ends mean either a full loop or a very short arc, and having gone more than half
    // a period tells them apart. A loop is then set to exactly one period, free of the error in
    // the last parameter.
    if (period > 0 && end > start + period / 2 && is_equal(points.front(), points.back()))
        end = start + period;
    return {std::move(equation), {start, end}};
}

CurveSpan offset_curve_equation(const Handle(Geom_Curve) & geometry, double first, double last) {
    // A line or a circle through the samples is preferred to an approximation. The span returned
    // is then in the parameters of the fitted curve, not in those of the offset curve.
    const std::vector<position> points = sample(*geometry, first, last);
    if (const auto line = detail::fit_line(points, kExactFit)) return span_through(line->make_copy(), points);
    if (const auto circle = detail::fit_circle(points, kExactFit))
        return span_through(circle->make_copy(), points);
    constexpr int kMaxSpans = 500;
    constexpr int kMaxDegree = 9;
    // The last argument keeps `first` and `last` as given, where the default would shift them into
    // the period of a periodic basis.
    const GeomConvert_ApproxCurve fit(
        Handle(Geom_Curve)(new Geom_TrimmedCurve(geometry, first, last, true, false)), kExactFit, GeomAbs_C1,
        kMaxSpans, kMaxDegree);
    // Failure leaves by an engine exception, not by a null equation.
    if (!fit.HasResult()) throw Standard_ConstructionError("no B-spline fits the offset curve");
    const bs3_curve definition = detail::wrap(fit.Curve());
    return {intcurve::make(definition), definition.param_range()};
}

CurveSpan free_curve_equation(const Handle(Geom_Curve) & geometry, double first, double last) {
    // Curves without ends, such as a parabola, have no B-spline of their own, so only the piece
    // from `first` to `last` is converted. The span returned is the range of that B-spline, not
    // the two numbers passed in.
    if (!geometry->IsKind(STANDARD_TYPE(Geom_BoundedCurve))) {
        const bs3_curve arc =
            detail::wrap(GeomConvert::CurveToBSplineCurve(new Geom_TrimmedCurve(geometry, first, last)));
        return {intcurve::make(arc), arc.param_range()};
    }
    Handle(Geom_BSplineCurve) bspline = Handle(Geom_BSplineCurve)::DownCast(geometry);
    // The cast gives null for other bounded curves, such as Bézier curves, which are converted
    // first.
    if (bspline.IsNull()) bspline = GeomConvert::CurveToBSplineCurve(geometry);
    std::unique_ptr<intcurve> equation = intcurve::make(detail::wrap(bspline));
    if (std::unique_ptr<curve> analytic = simplified(*equation)) {
        // The analytic curve has parameters of its own, so its span is found from points of the
        // original. Only an equation that stays a spline keeps `first` and `last`.
        return span_through(std::move(analytic), sample(*geometry, first, last));
    }
    return {std::move(equation), {first, last}};
}

// Engine surfaces to equations.

std::unique_ptr<surface> cone_equation(const Geom_ConicalSurface& geometry, double slant) {
    const gp_Ax3& frame = geometry.Position();
    const double angle = geometry.SemiAngle();
    // The engine's radius is signed and turns negative beyond the apex. With a reference radius of
    // 1 and a half angle of 30 degrees, v = -4 gives 1 - 2 = -1.
    const auto radius_at = [&](double v) { return geometry.RefRadius() + v * std::sin(angle); };
    // The engine's base serves unless it is the apex, or lies on the other half of the cone.
    const double base = geometry.RefRadius() > resabs && radius_at(slant) > 0 ? 0 : slant;
    const unit_vector axis = from_engine(frame.Direction());
    // In that example the base moves to v = -4, which is 3.46 back along the axis. The negative
    // radius turns the major axis round, with length 1, and the angle changes sign because the
    // radius on this half grows against the axis.
    return std::make_unique<cone>(from_engine(frame.Location()) + axis * (base * std::cos(angle)), axis,
                                  from_engine(frame.XDirection()) * radius_at(base), 1,
                                  radius_at(base) < 0 ? -angle : angle);
}

/// The equation of an elementary surface about `inside`, in either sense.
std::unique_ptr<surface> elementary_equation(const Handle(Geom_Surface) & geometry, const par_pos& inside) {
    if (const auto* conical = kind_of<Geom_ConicalSurface>(geometry))
        return cone_equation(*conical, inside.v);

    // The pointer is not tested: callers must pass an elementary surface, as to_equation checks
    // first.
    const gp_Ax3& frame = kind_of<Geom_ElementarySurface>(geometry)->Position();
    const position centre = from_engine(frame.Location());
    const unit_vector axis = from_engine(frame.Direction());
    const unit_vector origin = from_engine(frame.XDirection());
    if (const auto* cylinder = kind_of<Geom_CylindricalSurface>(geometry)) {
        return std::make_unique<cone>(centre, axis, origin * cylinder->Radius());
    }
    if (const auto* ball = kind_of<Geom_SphericalSurface>(geometry)) {
        return std::make_unique<sphere>(centre, ball->Radius(), axis, origin);
    }
    if (const auto* ring = kind_of<Geom_ToroidalSurface>(geometry)) {
        const double major = ring->MajorRadius();
        const double minor = ring->MinorRadius();
        // With its centre circle shrunk to nothing, the torus is a sphere of the minor radius.
        if (major < kExactFit) return std::make_unique<sphere>(centre, minor, axis, origin);
        // Where the signed distance from the axis is negative, the point lies on the inner sheet
        // of a torus that crosses itself, which the kernel marks by a negative major radius. Major
        // 1, minor 3 and v = pi give 1 - 3 = -2, so the major radius is passed as -1.
        const bool lemon = major + minor * std::cos(inside.v) < -resabs;
        return std::make_unique<torus>(centre, axis, lemon ? -major : major, minor, origin);
    }
    // An engine frame may be left-handed, and then the normal given by its X and Y directions
    // points against its main axis.
    return std::make_unique<plane>(centre, frame.Direct() ? axis : -axis, origin);
}

/// A point of the used part at which an elementary surface has a normal.
par_pos inside_of(const Handle(Geom_Surface) & geometry, const std::optional<par_box>& used) {
    par_pos inside = used && used->bounded() ? used->mid() : par_pos(0, 0);
    if (const auto* conical = kind_of<Geom_ConicalSurface>(geometry)) {
        const double sine = std::sin(conical->SemiAngle());
        // At the apex the u derivative vanishes and there is no normal. A step of 1 / sine changes
        // the radius by exactly 1: at 30 degrees v grows by 2.
        if (std::abs(conical->RefRadius() + inside.v * sine) < resabs) inside.v += 1 / sine;
    } else if (geometry->DN(inside.u, inside.v, 1, 0).Magnitude() < resabs) {
        // Reached at a sphere's pole or where a torus meets its axis; v = 0 is the equator or the
        // outermost circle, well away from both.
        inside.v = 0;
    }
    return inside;
}

std::unique_ptr<surface> free_surface_equation(const Handle(Geom_Surface) & geometry,
                                               const std::optional<par_box>& used) {
    const par_box whole = detail::bounds_of(*geometry);
    const par_box part = used.value_or(whole);
    const auto finite = [](const interval& own, const interval& wanted) {
        // A range that has ends is kept whole, even if less of it is used. Only an endless one,
        // such as the v of an extrusion, is cut down to the used part.
        return own.bounded() ? own : detail::finite_part(wanted);
    };
    const auto over = [&](const interval& u, const interval& v) {
        return spline(std::make_shared<detail::SplineData>(geometry, par_box(u, v)), false);
    };
    const spline equation =
        over(finite(whole.u_range(), part.u_range()), finite(whole.v_range(), part.v_range()));

    // A revolved line or circle that crosses the axis is another surface on each side of it.
    const auto* revolved = kind_of<Geom_SurfaceOfRevolution>(geometry);
    // A line that meets the axis at v = 0 and is used over [1, 4] is simplified from that half
    // alone. Without a bounded used part nothing says which side is meant, so the whole equation
    // is tried. The cut serves the simplification only; if that fails, the equation over the full
    // range is returned.
    const bool mayCross =
        revolved && part.bounded() && !kind_of<Geom_BoundedCurve>(untrimmed(revolved->BasisCurve()));
    if (auto analytic = simplified(mayCross ? over(whole.u_range(), part.v_range()) : equation))
        return analytic;
    return equation.make_copy();
}

// Equations to engine geometry.

gp_Ax3 frame_of(const axial_surface& shape) {
    gp_Ax3 frame(to_engine(shape.centre()), to_direction(shape.axis()),
                 to_direction(shape.origin_direction()));
    // A left-handed frame makes u run the other way, which turns the engine's normal towards the
    // axis, as a hollow shape needs.
    if (shape.hollow()) frame.YReverse();
    return frame;
}

/// The engine's curve starts at the longer axis; `start` receives the parameter of that.
Handle(Geom_Curve) engine_conic(const ellipse& conic, double& start) {
    const double major = conic.major_axis().len();
    // The engine requires the first radius of an ellipse to be the longer one. A major axis of
    // length 1 with ratio 2 therefore gives radii 2 and 1, with the engine's zero at the kernel's
    // pi/2.
    const bool tall = !conic.circular() && conic.radius_ratio() > 1;
    const gp_Ax2 frame(to_engine(conic.centre()), to_direction(conic.normal()),
                       to_direction(tall ? conic.minor_axis() : conic.major_axis()));
    start = tall ? kPi / 2 : 0;
    if (conic.circular()) return new Geom_Circle(frame, major);
    const double minor = major * conic.radius_ratio();
    return new Geom_Ellipse(frame, std::max(major, minor), std::min(major, minor));
}

Handle(Geom_Curve) base_of(const cone& shape) {
    // Turning the normal of a hollow cone reverses u and with it the normal of the surface built
    // on this curve. Only the geometry is kept, so for a ratio above 1 the engine's u starts a
    // quarter turn later; ParameterMap works out such offsets.
    const ellipse base(shape.centre(), shape.hollow() ? -shape.axis() : shape.axis(), shape.major_axis(),
                       shape.radius_ratio());
    return to_engine(base, detail::kPrincipalTurn).geometry;
}

/// Ruled from the apex outwards, with the kernel's u as its v.
Handle(Geom_Surface) elliptical_cone(const cone& shape, const std::optional<box>& region) {
    // The size of the section relative to the base is 1 - u / apex, which is 0 at the apex and 1
    // at u = 0. For a half angle of 30 degrees the apex is at u = -2.
    const double apex = -1 / std::sin(shape.half_angle());
    double reach = 1;
    // The surface must end somewhere, so it covers the cone's own limits and the region, whichever
    // reaches further. An absent or unbounded range adds nothing, and with neither the surface
    // runs to twice the base size.
    for (const auto& range : {shape.limits(), region ? shape.param_range_in_box(*region) : std::nullopt}) {
        if (!range || !range->bounded()) continue;
        reach = std::max({reach, 1 - range->low().u / apex, 1 - range->high().u / apex});
    }
    reach *= 2;

    const Handle(Geom_BSplineCurve) base =
        GeomConvert::CurveToBSplineCurve(base_of(shape), Convert_RationalC1);
    // A cylinder has no apex to read here, so engine_cone deals with cylinders first.
    const position tip = *shape.apex();
    const int tipColumn = shape.expanding() ? 1 : 2;
    TColgp_Array2OfPnt poles(1, base->NbPoles(), 1, 2);
    TColStd_Array2OfReal weights(1, base->NbPoles(), 1, 2);
    for (int i = 1; i <= base->NbPoles(); ++i) {
        poles(i, tipColumn) = to_engine(tip);
        // The base pole is pushed away from the tip by the factor `reach`. Both poles of a row
        // share one weight, which keeps the surface linear in v.
        poles(i, 3 - tipColumn) = to_engine(interpolate(reach, tip, from_engine(base->Pole(i))));
        weights(i, 1) = weights(i, 2) = base->Weight(i);
    }
    // Ends where the section is `reach` times the base. With the apex at -2 and limits up to u =
    // 4, the factor is 3, doubled to 6, and the end lies at -2 * (1 - 6) = 10.
    const interval along(apex, apex * (1 - reach));
    const double knots[] = {along.low(), along.high()};
    const int multiplicities[] = {2, 2};
    // Degree 1 with end knots of multiplicity 2 makes v run straight from one column of poles to
    // the other. The two small arrays only wrap the locals above.
    return new Geom_BSplineSurface(poles, weights, base->Knots(), TColStd_Array1OfReal(knots[0], 1, 2),
                                   base->Multiplicities(), TColStd_Array1OfInteger(multiplicities[0], 1, 2),
                                   base->Degree(), 1, base->IsPeriodic(), false);
}

Handle(Geom_Surface) engine_cone(const cone& shape, const std::optional<box>& region) {
    // Only circular cones and cylinders are elementary surfaces in the engine. An elliptical
    // cylinder is extruded from its base, and an elliptical cone becomes a finite spline surface,
    // the one case in which `region` matters.
    if (shape.circular()) {
        if (shape.cylinder()) return new Geom_CylindricalSurface(frame_of(shape), shape.base_radius());
        return new Geom_ConicalSurface(frame_of(shape), shape.half_angle(), shape.base_radius());
    }
    if (shape.cylinder())
        return new Geom_SurfaceOfLinearExtrusion(base_of(shape), to_direction(shape.axis()));
    return elliptical_cone(shape, region);
}

Handle(Geom_Surface) engine_torus(const torus& shape) {
    if (!shape.lemon())
        return new Geom_ToroidalSurface(frame_of(shape), shape.major_radius(), shape.minor_radius());
    torus whole = shape;
    // The limits go first, on a copy, so that the profile is the complete arc and not just the
    // part in use.
    whole.unlimit();
    const std::unique_ptr<curve> profile = whole.u_param_line(0);
    const EngineCurveSpan arc = to_engine(*profile, profile->param_range());
    const gp_Ax1 axis(to_engine(shape.centre()), to_direction(shape.hollow() ? -shape.axis() : shape.axis()));
    // The profile is trimmed because its engine circle runs a full turn, and revolving all of it
    // would add the outer sheet of the torus.
    return new Geom_SurfaceOfRevolution(new Geom_TrimmedCurve(arc.geometry, arc.first, arc.last), axis);
}

// Rounding error in a slope grows with the distance from the origin of the map, so a factor that
// is all but whole is made whole.
double snapped(double factor) {
    return std::abs(factor - std::round(factor)) < resmch ? std::round(factor) : factor;
}

// Every call starts a new projection, so neighbouring points may come back on different turns of a
// periodic surface. The box version of ParameterMap::to_engine puts that right.
gp_Pnt2d invert(const Handle(Geom_Surface) & geometry, const position& point) {
    return ShapeAnalysis_Surface(geometry).ValueOfUV(to_engine(point), Precision::Confusion());
}

}  // namespace

std::optional<gp_Trsf> to_similarity(const transf& map) {
    if (!map.is_similarity()) return {};
    gp_Trsf result;
    // An identity and a pure translation are returned in the engine's own simple forms, which a
    // matrix set by values would lose.
    if (map == transf()) return result;
    // The kernel keeps the image of each axis in a row and the engine in a column, so the indices
    // are swapped.
    const auto m = [&](std::size_t row, std::size_t column) { return map.linear().element(column, row); };
    const vector& shift = map.translation();
    if (map.linear() == matrix()) {
        result.SetTranslation(to_engine(shift));
        return result;
    }
    result.SetValues(m(0, 0), m(0, 1), m(0, 2), shift.x(), m(1, 0), m(1, 1), m(1, 2), shift.y(), m(2, 0),
                     m(2, 1), m(2, 2), shift.z());
    // SetValues works out the scale from the determinant, which rounding can leave just off one. A
    // reflection has a negative determinant, so its scale is -1.
    if (map.is_euclidean()) {
        // The engine refuses a placement whose scale is not exactly one.
        result.SetScaleFactor(map.reflects() ? -1 : 1);
        result.SetTranslationPart(to_engine(shift));
    }
    return result;
}

gp_GTrsf to_affinity(const transf& map) {
    // The three images become the columns of the engine's matrix. Unlike to_similarity this takes
    // maps with shear or uneven scale.
    const auto image = [&](std::size_t axis) { return to_engine(map.linear().row(axis)).XYZ(); };
    return {gp_Mat(image(0), image(1), image(2)), to_engine(map.translation()).XYZ()};
}

transf from_engine(const gp_Trsf& map) {
    // Indices start at 1, the values include the scale factor, and column 4 is the translation.
    const auto column = [&](int j) { return vector(map.Value(1, j), map.Value(2, j), map.Value(3, j)); };
    return {matrix(column(1), column(2), column(3)), column(4)};
}

CurveSpan to_equation(const Handle(Geom_Curve) & geometry, double first, double last) {
    // The range returned may differ from `first` and `last`, since fitted and converted curves
    // bring their own parameters; callers must use the one that comes with the equation.
    const Handle(Geom_Curve) basis = untrimmed(geometry);
    if (const auto* line = kind_of<Geom_Line>(basis)) {
        const gp_Ax1& axis = line->Position();
        return {std::make_unique<straight>(from_engine(axis.Location()), from_engine(axis.Direction())),
                {first, last}};
    }
    if (const auto* circle = kind_of<Geom_Circle>(basis)) {
        return {conic_equation(*circle, circle->Radius(), circle->Radius()), {first, last}};
    }
    if (const auto* oval = kind_of<Geom_Ellipse>(basis)) {
        return {conic_equation(*oval, oval->MajorRadius(), oval->MinorRadius()), {first, last}};
    }
    if (kind_of<Geom_OffsetCurve>(basis)) return offset_curve_equation(basis, first, last);
    return free_curve_equation(basis, first, last);
}

std::unique_ptr<surface> to_equation(const Handle(Geom_Surface) & geometry, std::optional<par_box> used) {
    if (const auto* trimmed = kind_of<Geom_RectangularTrimmedSurface>(geometry)) {
        // A used part given by the caller wins over the bounds of the trim, so with nested trims
        // the outermost bounds serve.
        return to_equation(trimmed->BasisSurface(), used.value_or(detail::bounds_of(*geometry)));
    }
    if (!kind_of<Geom_ElementarySurface>(geometry)) return free_surface_equation(geometry, used);

    const par_pos inside = inside_of(geometry, used);
    std::unique_ptr<surface> equation = elementary_equation(geometry, inside);
    gp_Pnt point;
    gp_Vec alongU, alongV;
    geometry->D1(inside.u, inside.v, point, alongU, alongV);
    // The equation was built without regard to sense. At a regular point its normal is compared
    // with the engine's, which is the cross product of the u and v derivatives, and turned round
    // if they oppose.
    if (dot(equation->point_normal(from_engine(point)), from_engine(alongU ^ alongV)) < 0) equation->negate();
    return equation;
}

EngineCurveSpan to_engine(const curve& equation, const interval& range) {
    if (const auto* line = equation.as<straight>()) {
        // The engine measures a line by distance, so a range of [1, 3] at scale 2 becomes [2, 6].
        // Endless ranges are cut to the large finite number that the engine uses for infinity.
        const interval distances =
            range * line->param_scale() & interval(-Precision::Infinite(), Precision::Infinite());
        return {new Geom_Line(to_engine(line->root_point()), to_direction(line->direction())),
                distances.low(), distances.high()};
    }
    if (const auto* conic = equation.as<ellipse>()) {
        double start = 0;
        const Handle(Geom_Curve) geometry = engine_conic(*conic, start);
        return {geometry, range.low() - start, range.high() - start};
    }
    const intcurve& free = *equation.as<intcurve>();
    const Handle(Geom_BSplineCurve)& geometry = free.bs3().data().geometry;
    // The engine curve is shared with the equation here, so changing it would change the kernel's
    // curve as well. A reversed curve gets a copy.
    if (!free.reversed()) return {geometry.get(), range.low(), range.high()};
    // The kernel's t is -t on the stored spline, and ReversedParameter(s) is first + last - s. For
    // a spline over [0, 5] the range [-5, -2] becomes 5 and 2, then 0 and 3, so it still ascends.
    return {geometry->Reversed(), geometry->ReversedParameter(-range.low()),
            geometry->ReversedParameter(-range.high())};
}

Handle(Geom_Surface) to_engine(const surface& equation, const std::optional<box>& region) {
    if (const auto* flat = equation.as<plane>()) {
        return new Geom_Plane(gp_Ax3(to_engine(flat->root_point()), to_direction(flat->normal()),
                                     to_direction(flat->u_axis())));
    }
    if (const auto* conical = equation.as<cone>()) return engine_cone(*conical, region);
    if (const auto* ball = equation.as<sphere>())
        return new Geom_SphericalSurface(frame_of(*ball), ball->radius());
    if (const auto* ring = equation.as<torus>()) return engine_torus(*ring);
    const spline& free = *equation.as<spline>();
    // Reversing in u turns the normal and yields a new surface; otherwise the stored one is
    // shared.
    return free.reversed() ? free.data().geometry()->UReversed() : free.data().geometry();
}

ParameterMap::ParameterMap(const surface& equation, const Handle(Geom_Surface) & geometry)
    : equation_(equation.make_copy()), geometry_(geometry) {
    equation_->unlimit();
    while (const auto* trimmed = kind_of<Geom_RectangularTrimmedSurface>(geometry_)) {
        geometry_ = trimmed->BasisSurface();
    }
    const spline* free = equation.as<spline>();
    // Both sides hold the very same engine surface, so parameters are equal and no probing is
    // needed.
    if (free && free->data().geometry() == geometry_) {
        affine_ = Affinity{{0, 0}, {0, 0}, {1, 0}, {0, 1}};
        return;
    }

    // Linearise at a regular point, and see whether that holds at a few others.
    const par_box range = equation_->param_range();
    const auto inside = [](const interval& own, double share) {
        return detail::finite_part(own).interpolate(share);
    };
    const gp_Pnt2d origin =
        invert(geometry_, equation_->evaluate({inside(range.u_range(), 0.6), inside(range.v_range(), 0.6)}));
    gp_Pnt point;
    gp_Vec alongU, alongV;
    geometry_->D1(origin.X(), origin.Y(), point, alongU, alongV);
    // Inversion is only approximate, so the kernel's parameters are read back from the engine's
    // point. Both origins then name the same place.
    const par_pos image = equation_->param(from_engine(point));
    const auto step = [&](const gp_Vec& along) {
        // Gives the change in the kernel's two parameters for one unit of an engine parameter.
        // Having two components, it also covers surfaces whose u and v are swapped between the
        // sides, such as cones.
        const par_vec found = equation_->param_direction(image, from_engine(along));
        return par_vec(snapped(found.du), snapped(found.dv));
    };
    affine_ = Affinity{origin, image, step(alongU), step(alongV)};

    const par_box own = detail::bounds_of(*geometry_);
    // A zero cross product would leave the map without an inverse, and to_engine divides by it.
    bool holds = cross(affine_->alongU, affine_->alongV) != 0;
    for (const auto& [shareU, shareV] :
         {std::pair(0.11, 0.83), std::pair(0.47, 0.29), std::pair(0.92, 0.61)}) {
        const gp_Pnt2d probe(inside(own.u_range(), shareU), inside(own.v_range(), shareV));
        // This call goes through the map under test, which is why it is stored before the check
        // and dropped afterwards if a probe misses.
        holds = holds && is_equal(equation_->evaluate(to_kernel(probe)),
                                  from_engine(geometry_->Value(probe.X(), probe.Y())), kExactFit);
    }
    if (!holds) affine_.reset();
}

par_pos ParameterMap::to_kernel(const gp_Pnt2d& uv, std::optional<par_pos> guess) const {
    // Without an affine map the parameters are found from the point in space, and `guess` is
    // passed on to that search. With one, the guess is not used.
    if (!affine_) return equation_->param(from_engine(geometry_->Value(uv.X(), uv.Y())), guess);
    const gp_XY offset = uv.XY() - affine_->engineOrigin.XY();
    return affine_->kernelOrigin + affine_->alongU * offset.X() + affine_->alongV * offset.Y();
}

gp_Pnt2d ParameterMap::to_engine(const par_pos& uv) const {
    if (!affine_) return invert(geometry_, equation_->evaluate(uv));
    const par_vec offset = uv - affine_->kernelOrigin;
    // Solves offset = x * alongU + y * alongV by Cramer's rule. For alongU (0, 1), alongV (0.5, 0)
    // and offset (1, 2) the cross products are -1, -1 and -0.5, so x = 2 and y = 2.
    const gp_XY steps(cross(offset, affine_->alongV), cross(affine_->alongU, offset));
    return affine_->engineOrigin.XY() + steps / cross(affine_->alongU, affine_->alongV);
}

par_box ParameterMap::to_engine(const par_box& range) const {
    // An affine map takes its extremes at the corners, so the ends of the ranges are enough.
    // Otherwise the box is gathered from a grid of samples.
    const int pieces = affine_ ? 1 : 8;
    const auto unwrapped = [](double t, double previous, bool periodic, const interval& own) {
        // With a period of 2 pi, a value of -3.1 that follows 3.1 becomes 3.18, so the box does
        // not stretch across a whole turn at the seam.
        return periodic ? detail::nearest_turn(t, previous, own.length()) : t;
    };
    const par_box own = detail::bounds_of(*geometry_);
    par_box result;
    std::optional<gp_Pnt2d> lineStart;
    for (const double u : detail::subdivided({range.low().u, range.high().u}, pieces)) {
        // The first sample of each line is compared with the first of the line before, its
        // neighbour on the grid, and not with the last sample at the far end. The very first has
        // no predecessor and sets the turn for the rest.
        std::optional<gp_Pnt2d> previous = std::exchange(lineStart, std::nullopt);
        for (const double v : detail::subdivided({range.low().v, range.high().v}, pieces)) {
            // A pole has no angle of its own; the points beside it have.
            gp_Pnt2d uv = to_engine(affine_ ? par_pos(u, v) : detail::regular_param(*equation_, {u, v}));
            if (previous && !affine_) {
                uv.SetCoord(unwrapped(uv.X(), previous->X(), geometry_->IsUPeriodic(), own.u_range()),
                            unwrapped(uv.Y(), previous->Y(), geometry_->IsVPeriodic(), own.v_range()));
            }
            if (!lineStart) lineStart = uv;
            previous = uv;
            result |= par_pos(uv.X(), uv.Y());
        }
    }
    return result;
}

}  // namespace VEK::engine
