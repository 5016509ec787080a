/*
 * Converts curves and surfaces between the kernel's classes and the native ones. Towards native,
 * `nativeCurve` and `nativeSurface` choose by the kernel class and build a bounded entity in the
 * given segment. Towards the kernel, `kernelCurve` and `kernelSurface` first build the whole
 * geometry, then apply a reversed normal, and limit the result last, if its range differs. Much of
 * the work lies in parameters, which the two sides scale, order and orient differently. A null
 * result means that the source has no usable counterpart.
 */
#include "platform/gqge/extension/equations.h"

#include "platform/gqge/arc3d.h"
#include "platform/gqge/axialSurfaces.h"
#include "platform/gqge/extension/values.h"
#include "platform/gqge/line3d.h"
#include "platform/gqge/nurbSurface.h"
#include "platform/gqge/plane.h"
#include "platform/gqge/spline3d.h"
#include "platform/vek/geometry/curves.h"
#include "platform/vek/geometry/surfaces.h"

namespace GqGe {
namespace {

GqGePoint3dArray nativePoints(const std::vector<VEK::position>& positions) {
    GqGePoint3dArray points(static_cast<int>(positions.size()));
    for (const VEK::position& position : positions) points.append(to_gqge(position));
    return points;
}

GqGeKnotVector nativeNumbers(const std::vector<double>& numbers) {
    return {static_cast<int>(numbers.size()), numbers.data()};
}

std::vector<VEK::position> kernelPoints(const GqGePoint3dArray& points) {
    std::vector<VEK::position> positions;
    for (const GqGePoint3d& point : points) positions.push_back(to_kernel(point));
    return positions;
}

std::unique_ptr<GqGeCurve3d> nativeLine(const VEK::straight& straight, ObeSegment* segment) {
    GqGeLine3d line(to_gqge(straight.root_point()), to_gqge(straight.direction()));
    // The scale turns kernel parameters into those of a line along `direction()`: a range of 0 to
    // 3 with scale 2 becomes 0 to 6.
    line.setInterval(to_gqge(straight.param_range() * straight.param_scale()));
    // A line that is open at one end or both cannot be a segment and stays a `GqGeLine3d`, with
    // its interval.
    return line.interval().isBounded() ? make<GqGeLineSeg3d>(segment, line, line.interval())
                                       : line.copy(segment);
}

std::unique_ptr<GqGeCurve3d> nativeArc(const VEK::ellipse& ellipse, ObeSegment* segment) {
    const GqGePoint3d centre = to_gqge(ellipse.centre());
    const GqGeVector3d major = to_gqge(ellipse.major_axis());
    const GqGeVector3d minor = to_gqge(ellipse.minor_axis());
    const VEK::interval range = ellipse.param_range();
    // The lengths of the axis vectors are the radii, and the kernel's angles are used unchanged.
    if (ellipse.circular()) {
        return make<GqGeCircArc3d>(segment, centre, to_gqge(ellipse.normal()), major, major.length(),
                                   range.low(), range.high());
    }
    return make<GqGeEllipArc3d>(segment, centre, major, minor, major.length(), minor.length(), range.low(),
                                range.high());
}

std::unique_ptr<GqGeCurve3d> nativeSpline(const VEK::intcurve& curve, ObeSegment* segment) {
    const VEK::bs3_curve& data = curve.bs3();
    GqGeNurbCurve3d spline(data.degree(), nativeNumbers(data.knots()), nativePoints(data.control_points()),
                           nativeNumbers(data.weights()), data.periodic());
    // Reversing has to come before the comparison, because the curve's range is expressed in the
    // reversed parameter. Trimming to another range leaves an open spline, so a periodic curve is
    // closed up again afterwards.
    if (curve.reversed()) spline.reverseParam();
    if (const GqGeInterval range = to_gqge(curve.param_range()); range != spline.interval()) {
        spline.hardTrimByParams(range.lowerBound(), range.upperBound());
        if (curve.periodic()) spline.makePeriodic();
    }
    return spline.copy(segment);
}

std::unique_ptr<GqGeSurface> nativeCone(const VEK::cone& cone, ObeSegment* segment) {
    const GqGePoint3d centre = to_gqge(cone.centre());
    const GqGeVector3d axis = to_gqge(cone.axis());
    const GqGeVector3d reference = to_gqge(cone.origin_direction());
    const double radius = cone.base_radius();
    const double cosine = cone.cosine_angle();
    const double sine = std::sin(cone.half_angle());
    // Scaled, u is a length along the slanted side, and the cosine projects it onto the axis: with
    // scale 1 and cosine 0.8, a slant of 10 is a height of 8.
    const GqGeInterval height = to_gqge(cone.param_range(VEK::par_axis::u) * (cone.u_param_scale() * cosine));
    const VEK::interval angles = cone.param_range(VEK::par_axis::v);
    // This test precedes the one for cylinders because a `GqGeCylinder` takes a single radius; an
    // elliptical cylinder therefore becomes a `GqGeEllipCone`.
    if (!cone.circular()) {
        return make<GqGeEllipCone>(segment, cosine, sine, radius, radius * cone.radius_ratio(), centre, axis,
                                   reference, height, angles.low(), angles.high());
    }
    if (cone.cylinder()) {
        return make<GqGeCylinder>(segment, radius, centre, axis, reference, height, angles.low(),
                                  angles.high());
    }
    return make<GqGeCone>(segment, cosine, sine, centre, radius, axis, reference, height, angles.low(),
                          angles.high());
}

std::unique_ptr<GqGeSurface> nativeAxial(const VEK::axial_surface& surface, ObeSegment* segment) {
    if (const auto* cone = surface.as<VEK::cone>()) return nativeCone(*cone, segment);
    const GqGePoint3d centre = to_gqge(surface.centre());
    const GqGeVector3d axis = to_gqge(surface.axis());
    const GqGeVector3d reference = to_gqge(surface.origin_direction());
    const VEK::interval u = surface.param_range(VEK::par_axis::u);
    const VEK::interval v = surface.param_range(VEK::par_axis::v);
    if (const auto* sphere = surface.as<VEK::sphere>()) {
        return make<GqGeSphere>(segment, sphere->radius(), centre, axis, reference, u.low(), u.high(),
                                v.low(), v.high());
    }
    // What is neither cone nor sphere must be a torus, since the pointer is not checked. A lemon
    // is marked by a negative major radius, and the kernel's u and v trade places, as the native
    // torus takes its angles in the other order.
    const VEK::torus& torus = *surface.as<VEK::torus>();
    return make<GqGeTorus>(segment, torus.lemon() ? -torus.major_radius() : torus.major_radius(),
                           torus.minor_radius(), centre, axis, reference, v.low(), v.high(), u.low(),
                           u.high());
}

int propertiesOf(bool closed, bool periodic, bool rational, bool singularAtLow, bool singularAtHigh) {
    // Indexed by the low end, then by the high end: singular only at the low end reads
    // `kPoles[1][0]`, which is `kPoleAtMin`.
    constexpr int kPoles[2][2] = {{kNoPoles, kPoleAtMax}, {kPoleAtMin, kPoleAtBoth}};
    return (closed ? kClosed : kOpen) | (periodic ? kPeriodic : 0) | (rational ? kRational : 0) |
           kPoles[singularAtLow][singularAtHigh];
}

std::unique_ptr<GqGeSurface> nativeSpline(const VEK::spline& spline, ObeSegment* segment) {
    const VEK::bs3_surface* data = spline.bs3();
    // A spline surface may come without B-spline data, and then `nativeSurface` returns null as
    // well.
    if (!data) return nullptr;
    // The converted points are a temporary that dies at the end of this statement, so the
    // constructor may not keep the pointer. A null pointer in place of the weights means that the
    // surface is not rational.
    auto surface = make<GqGeNurbSurface>(segment, data->degree_u(), data->degree_v(),
                                         propertiesOf(data->closed_u(), data->periodic_u(), data->rational(),
                                                      spline.singular_low_u(), spline.singular_high_u()),
                                         propertiesOf(data->closed_v(), data->periodic_v(), data->rational(),
                                                      spline.singular_low_v(), spline.singular_high_v()),
                                         data->count_u(), data->count_v(),
                                         nativePoints(data->control_points()).asArrayPtr(),
                                         data->rational() ? data->weights().data() : nullptr,
                                         nativeNumbers(data->knots_u()), nativeNumbers(data->knots_v()));
    if (spline.reversed()) surface->reverseNormal();
    return surface;
}

// Leaves the interval of lines and arcs aside, which `kernelCurve` applies afterwards.
std::unique_ptr<VEK::curve> wholeKernelCurve(const GqGeCurve3d& curve) {
    if (const auto* line = dynamic_cast<const GqGeLinearEnt3d*>(&curve)) {
        return VEK::straight::make(to_kernel(line->pointOnLine()), to_kernel_unit(line->direction()));
    }
    // The kernel takes the major radius as the length of the axis vector, and the minor one as a
    // ratio: radii 4 and 2 give a vector of length 4 and 0.5.
    if (const auto* arc = dynamic_cast<const GqGeConicArc3d*>(&curve)) {
        return VEK::ellipse::make(to_kernel(arc->center()), to_kernel_unit(arc->normal()),
                                  to_kernel(arc->majorAxis() * arc->majorRadius()),
                                  arc->minorRadius() / arc->majorRadius());
    }
    // Any other curve goes through its NURBS form; the result is null if the kernel refuses the
    // data.
    const GqGeNurbCurve3d spline(curve);
    const auto data = VEK::bs3_curve::make(spline.degree(), kernelPoints(spline.controlPoints()),
                                           spline.weights(), spline.knots());
    return data ? VEK::intcurve::make(*data) : nullptr;
}

/// With the normal that the surface has before `reverseNormal`.
std::unique_ptr<VEK::surface> kernelAxial(const GqGeAxialSurface& surface) {
    const VEK::unit_vector axis = to_kernel_unit(surface.axisOfSymmetry());
    const VEK::unit_vector reference = to_kernel_unit(surface.refAxis());
    if (axis.is_zero() || reference.is_zero()) return nullptr;
    if (const auto* sphere = dynamic_cast<const GqGeSphere*>(&surface)) {
        // Written as a negated comparison so that a radius that is not a number is refused too. A
        // negative radius is passed on as its absolute value and a flag.
        if (!(std::abs(sphere->radius()) >= VEK::resabs)) return nullptr;
        return std::make_unique<VEK::sphere>(to_kernel(sphere->center()), std::abs(sphere->radius()), axis,
                                             reference, sphere->radius() < 0);
    }
    if (const auto* torus = dynamic_cast<const GqGeTorus*>(&surface)) {
        // The sum matters for a lemon, whose major radius is negative: minor 5 with major -3
        // leaves 2 and passes, while -5 leaves 0 and is refused.
        if (!(std::min(torus->minorRadius(), torus->minorRadius() + torus->majorRadius()) >= VEK::resabs))
            return nullptr;
        return std::make_unique<VEK::torus>(to_kernel(torus->center()), axis, torus->majorRadius(),
                                            torus->minorRadius(), reference);
    }
    const auto& cone = static_cast<const GqGeConicalSurface&>(surface);
    double cosine, sine;
    cone.getHalfAngle(cosine, sine);
    // The major radius and the cosine are divisors below, so values near zero have to be turned
    // away first.
    if (!(std::min({cone.majorRadius(), cone.minorRadius(), std::abs(cosine)}) >= VEK::resabs))
        return nullptr;
    // The quotient loses the signs: sine 0.6 with cosine -0.8 gives the same angle as -0.6 with
    // 0.8. The last argument keeps them apart.
    return std::make_unique<VEK::cone>(to_kernel(cone.baseCenter()), axis, reference * cone.majorRadius(),
                                       cone.minorRadius() / cone.majorRadius(),
                                       cone.isCylindrical() ? 0 : std::atan(sine / cosine), cosine < 0);
}

std::unique_ptr<VEK::surface> wholeKernelSurface(const GqGeSurface& surface) {
    if (const auto* axial = dynamic_cast<const GqGeAxialSurface*>(&surface)) return kernelAxial(*axial);
    if (const auto* spline = dynamic_cast<const GqGeNurbSurface*>(&surface)) {
        const auto data =
            VEK::bs3_surface::make(spline->degreeInU(), spline->numControlPointsInU(), spline->degreeInV(),
                                   spline->numControlPointsInV(), kernelPoints(spline->controlPoints()),
                                   spline->weights(), spline->uKnots(), spline->vKnots());
        return data ? VEK::spline::make(*data) : nullptr;
    }
    // Any other surface is taken to be planar. The derivatives at the parameter origin become the
    // axes, with their lengths, so that parameters keep their scale.
    const GqGeSurfacePoint frame = surface.evaluate({});
    return VEK::plane::make(to_kernel(frame.point), to_kernel(frame.du), to_kernel(frame.dv));
}

}  // namespace

std::unique_ptr<GqGeCurve3d> nativeCurve(const VEK::curve& curve, ObeSegment* segment) {
    if (const auto* straight = curve.as<VEK::straight>()) return nativeLine(*straight, segment);
    if (const auto* ellipse = curve.as<VEK::ellipse>()) return nativeArc(*ellipse, segment);
    // The dereference relies on there being no fourth class of kernel curve.
    return nativeSpline(*curve.as<VEK::intcurve>(), segment);
}

std::unique_ptr<GqGeSurface> nativeSurface(const VEK::surface& surface, ObeSegment* segment) {
    if (const auto* spline = surface.as<VEK::spline>()) return nativeSpline(*spline, segment);
    if (const auto* plane = surface.as<VEK::plane>()) {
        // Normal cross u gives the v axis that makes the native normal, u cross v, agree with the
        // kernel's: for normal z and u along x, v is y.
        return make<GqGePlane>(segment, to_gqge(plane->root_point()), to_gqge(plane->u_axis()),
                               to_gqge(cross(plane->normal(), plane->u_axis())));
    }
    const auto& axial = static_cast<const VEK::axial_surface&>(surface);
    std::unique_ptr<GqGeSurface> result = nativeAxial(axial, segment);
    // `nativeAxial` does not look at hollowness, so the normal is turned here, once for cones,
    // spheres and tori alike.
    if (axial.hollow()) result->reverseNormal();
    return result;
}

std::unique_ptr<VEK::curve> kernelCurve(const GqGeCurve3d& curve) {
    if (curve.isDegenerate()) return nullptr;
    std::unique_ptr<VEK::curve> result = wholeKernelCurve(curve.native());
    // The shape comes from the native curve, but the interval from the curve that was passed in.
    // Limits are set only where they differ from the range the kernel curve already has.
    if (result && curve.interval() != to_gqge(result->param_range()))
        result->limit(to_kernel(curve.interval()));
    return result;
}

std::unique_ptr<VEK::surface> kernelSurface(const GqGeSurface& surface) {
    const GqGeSurface& native = surface.native();
    std::unique_ptr<VEK::surface> result = wholeKernelSurface(native);
    if (!result) return nullptr;
    // Negation comes before `param_range` is read, so the limits are compared with, and set on,
    // the surface in its final orientation.
    if (native.isNormalReversed()) result->negate();

    GqGeInterval u, v;
    native.getEnvelope(u, v);
    // The same exchange of u and v as in `nativeAxial`: the kernel's first parameter is the native
    // torus's second.
    if (native.isKindOf(kTorus)) std::swap(u, v);
    const VEK::par_box whole = result->param_range();
    // An envelope that contains the kernel's whole range in both directions would cut nothing off,
    // so no limit is set; falling short in one direction is enough to limit both.
    if (!u.contains(to_gqge(whole.u_range())) || !v.contains(to_gqge(whole.v_range()))) {
        result->limit({to_kernel(u), to_kernel(v)});
    }
    return result;
}

}  // namespace GqGe
