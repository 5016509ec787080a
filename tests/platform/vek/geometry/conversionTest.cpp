/*
 * Converts curves, surfaces and transforms between the kernel's equations and the engine's
 * geometry, and checks that points, directions and kinds survive. Two helpers carry the checks:
 * one for a run of a curve, one for a patch of a surface, both starting from engine geometry. The
 * sample tests send kernel equations to the engine and back, then repeat the way back from a
 * B-spline, where the analytic kind has to be recognised from the shape alone. Other tests start
 * from engine types such as offsets, revolutions and prisms, and name the kind expected for them.
 */
#include <GeomConvert.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_Circle.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_Line.hxx>
#include <Geom_OffsetCurve.hxx>
#include <Geom_OffsetSurface.hxx>
#include <Geom_Parabola.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_SurfaceOfLinearExtrusion.hxx>
#include <Geom_SurfaceOfRevolution.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <Geom_TrimmedCurve.hxx>

#include "platform/vek/engine/conversion.h"
#include "platform/vek/geometry/coincidence.h"
#include "tests/platform/vek/geometry/samples.h"

namespace VEK::engine {
namespace {

// The equation may have parameters of its own, so the ends are matched through the returned range
// and not by using first and last on both sides. At the start the directions of the derivatives
// are compared and not their lengths, which depend on the parameters.
void expect_same_run(const Handle(Geom_Curve) & geometry, double first, double last, curve_type kind) {
    const CurveSpan span = to_equation(geometry, first, last);
    EXPECT_EQ(span.equation->get_type(), kind);
    EXPECT_TRUE(near(span.equation->evaluate(span.range.low()), from_engine(geometry->Value(first)), 1e-7));
    EXPECT_TRUE(near(span.equation->evaluate(span.range.high()), from_engine(geometry->Value(last)), 1e-7));
    EXPECT_TRUE(
        parallel(span.equation->derivative(span.range.low()), from_engine(geometry->DN(first, 1)), 1e-5));
}

/// Returns the equation, which must have the engine's points and normal, and parameters that map both ways.
std::unique_ptr<surface> expect_same_side(const Handle(Geom_Surface) & geometry, const par_box& used,
                                          surface_type kind) {
    std::unique_ptr<surface> equation = to_equation(geometry, used);
    EXPECT_EQ(equation->get_type(), kind);
    // Deliberately off the middle: a reversed parameter would map the middle to itself and go
    // unnoticed, while 0.3 would turn into 0.7.
    const gp_Pnt2d uv(used.u_range().interpolate(0.3), used.v_range().interpolate(0.6));
    gp_Pnt point;
    gp_Vec alongU, alongV;
    geometry->D1(uv.X(), uv.Y(), point, alongU, alongV);

    const ParameterMap map(*equation, geometry);
    EXPECT_TRUE(near(equation->evaluate(map.to_kernel(uv)), from_engine(point), 1e-7));
    // The cross product of the engine's derivatives gives its normal, so the patch must be regular
    // at this point. An apex or a pole there would leave no direction to compare.
    EXPECT_TRUE(parallel(equation->evaluate_normal(map.to_kernel(uv)), from_engine(alongU ^ alongV), 1e-6));
    // The round trip is judged by the point it reaches, not by the parameters, so a difference of
    // a whole period is accepted.
    const gp_Pnt2d back = map.to_engine(map.to_kernel(uv));
    EXPECT_LT(geometry->Value(back.X(), back.Y()).Distance(point), 1e-7);
    return equation;
}

TEST(Conversion, CurvesComeBackAsTheyWereEvenThroughBSplines) {
    for (const auto& [name, path] : sample_curves()) {
        SCOPED_TRACE(name);
        const interval part = inner_part(path->param_range());
        const auto [geometry, first, last] = to_engine(*path, part);
        EXPECT_TRUE(near(from_engine(geometry->Value(first)), path->evaluate(part.low())));
        EXPECT_TRUE(near(from_engine(geometry->Value(last)), path->evaluate(part.high())));
        expect_same_run(geometry, first, last, path->get_type());

        // The trim is needed because a line has no ends, and a B-spline must have a finite range.
        const Handle(Geom_Curve) bspline =
            GeomConvert::CurveToBSplineCurve(new Geom_TrimmedCurve(geometry, first, last));
        expect_same_run(bspline, bspline->FirstParameter(), bspline->LastParameter(), path->get_type());
    }
}

TEST(Conversion, OtherEngineCurvesAreAnalyticWhereTheyCanBe) {
    const Handle(Geom_Curve) circle = new Geom_Circle(gp_Ax2(), 3);
    const Handle(Geom_Curve) parabola = new Geom_Parabola(gp_Ax2(), 2);
    // An offset within the circle's own plane gives a concentric circle, which the kernel holds as
    // an ellipse. The parabola and its offset are expected as splines.
    expect_same_run(new Geom_OffsetCurve(circle, 1, gp::DZ()), 0, 2 * kPi, curve_type::ellipse);
    expect_same_run(parabola, -1, 3, curve_type::intcurve);
    expect_same_run(new Geom_OffsetCurve(parabola, 0.5, gp::DZ()), -1, 3, curve_type::intcurve);
}

TEST(Conversion, SurfacesComeBackAsTheyWereEvenThroughBSplines) {
    for (const auto& [name, shape] : sample_surfaces()) {
        SCOPED_TRACE(name);
        const Handle(Geom_Surface) geometry = to_engine(*shape);
        // The inner ranges are in the kernel's parameters, while the conversion and the trim below
        // want the engine's, so the box is mapped first.
        const par_box used = ParameterMap(*shape, geometry)
                                 .to_engine({inner_part(shape->param_range(par_axis::u)),
                                             inner_part(shape->param_range(par_axis::v))});
        // The samples come in both senses, so a side lost on the way to the engine or back would
        // show here as the opposite sense.
        EXPECT_EQ(compare_surfaces(*expect_same_side(geometry, used, shape->get_type()), *shape),
                  coincidence::same_sense);

        const Handle(Geom_Surface) bspline =
            GeomConvert::SurfaceToBSplineSurface(new Geom_RectangularTrimmedSurface(
                geometry, used.low().u, used.high().u, used.low().v, used.high().v));
        // The B-spline is asked for its own bounds instead of relying on those of the trim.
        double u0, u1, v0, v1;
        bspline->Bounds(u0, u1, v0, v1);
        expect_same_side(bspline, {interval(u0, u1), interval(v0, v1)}, shape->get_type());
    }
}

TEST(Conversion, SweptAndOffsetSurfacesAreAnalyticWhereTheyCanBe) {
    const auto revolved = [](const Handle(Geom_Curve) & profile) {
        return new Geom_SurfaceOfRevolution(profile, gp::OZ());
    };
    // The profile passes through (2, 0, 0), so a direction along x sweeps a plane about the z
    // axis, one along z a cylinder, and one with a part in y a hyperboloid, which is expected as a
    // spline.
    const auto line = [](const gp_Dir& direction) { return new Geom_Line({2, 0, 0}, direction); };
    // A circle of radius 3 in the xz plane. With its centre on the axis it sweeps a sphere, and
    // with the centre at 7 a ring with radii 7 and 3.
    const auto tube = [](double offset) {
        return new Geom_Circle(gp_Ax2({offset, 0, 0}, gp::DY(), gp::DX()), 3);
    };
    // This curve starts at the origin, on the axis of revolution, where the swept surface is
    // degenerate. That is why its case begins at 0.5 and not at 0.
    const Handle(Geom_Curve) free = to_engine(intcurve(twisted_spline()), {0, 2}).geometry;
    const Handle(Geom_Surface) ball = new Geom_SphericalSurface(gp_Ax3(), 3);
    // Some ranges lie past the point where the radius reaches zero. The sloped line has x = 2 + v
    // / sqrt(2), which is zero at v = -2.83, so -9 to -5 sweeps the half beyond the apex. The
    // torus with radii 1 and 3 has 1 + 3 cos(v), about -1.4 at v = 2.5, so that part lies across
    // the axis. Cylinders count as cones, including the skew prism, whose cross-section is an
    // ellipse.
    const struct {
        const char* name;
        Handle(Geom_Surface) geometry;
        interval v;
        surface_type kind;
    } cases[] = {
        {"revolved radius", revolved(line(gp::DX())), {0, 2}, surface_type::plane},
        {"revolved upright", revolved(line(-gp::DZ())), {0, 2}, surface_type::cone},
        {"revolved slope beyond the axis", revolved(line({1, 0, 1})), {-9, -5}, surface_type::cone},
        {"revolved skew line", revolved(line({0, 1, 1})), {0, 2}, surface_type::spline},
        {"revolved meridian", revolved(tube(0)), {0, 1}, surface_type::sphere},
        {"revolved circle", revolved(tube(7)), {0, 6}, surface_type::torus},
        {"revolved spline", revolved(free), {0.5, 2}, surface_type::spline},
        {"skew prism of a circle",
         new Geom_SurfaceOfLinearExtrusion(tube(0), {1, 1, 0}),
         {0, 2},
         surface_type::cone},
        {"prism of a spline",
         new Geom_SurfaceOfLinearExtrusion(free, gp::DZ()),
         {0, 2},
         surface_type::spline},
        {"offset sphere", new Geom_OffsetSurface(ball, 1), {-1, 1}, surface_type::sphere},
        {"offset spline",
         new Geom_OffsetSurface(to_engine(spline(wavy_patch())), 0.1),
         {0, 1},
         surface_type::spline},
        {"cone from its apex", new Geom_ConicalSurface(gp_Ax3(), 0.5, 0), {0, 2}, surface_type::cone},
        {"other half of a cone", new Geom_ConicalSurface(gp_Ax3(), 0.5, 1), {-9, -5}, surface_type::cone},
        {"inner part of a torus", new Geom_ToroidalSurface(gp_Ax3(), 1, 3), {2.5, 3.5}, surface_type::torus},
    };
    for (const auto& [name, geometry, v, kind] : cases) {
        SCOPED_TRACE(name);
        expect_same_side(geometry, {interval(0.2, 1.8), v}, kind);
    }
}

TEST(Conversion, TransformsMapPointsAlike) {
    const position point(1, -2, 3);
    for (const transf& map : sample_maps()) {
        gp_XYZ image = to_engine(point).XYZ();
        // Transforms the coordinates in place, so the image starts as a copy of the point.
        to_affinity(map).Transforms(image);
        EXPECT_TRUE(near(from_engine(gp_Pnt(image)), point * map));
        const std::optional<gp_Trsf> similarity = to_similarity(map);
        // The sample that scales by 1, 2 and 3 along the axes has no similarity and must yield an
        // empty optional, which the next check then leaves alone.
        ASSERT_EQ(similarity.has_value(), map.is_similarity());
        EXPECT_TRUE(!similarity || is_equal(from_engine(*similarity), map));
    }
}

}  // namespace
}  // namespace VEK::engine
