/*
 * Finds the parameters at which to cut a curve or one direction of a surface. The public functions
 * pick the knots of the underlying B-spline with `knots_of`, and `Knots::spans` reduces them to
 * the wanted range and divides the parts further unless the geometry is straight. Geometry without
 * knots takes the same path with an empty list.
 */
#include "platform/vek/engine/spans.h"

#include <Adaptor2d_Curve2d.hxx>
#include <Adaptor3d_Surface.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Precision.hxx>

#include "platform/vek/geometry/detail/numerics.h"

namespace VEK::engine {
namespace {

/// Enough for a parameter that may be an angle.
constexpr int kPartsOfATurn = 4;

/// The adaptors' own intervals leave out the knots of periodic B-splines.
struct Knots {
    Knots() = default;
    // The array is contiguous, so pointers to its first value and past its last serve as a range.
    // Periodic knots 0, 1, 4 give a period of 4; a period of zero means none.
    Knots(const TColStd_Array1OfReal& knots, bool periodic)
        : values(&knots.First(), &knots.Last() + 1), period(periodic ? knots.Last() - knots.First() : 0) {}

    std::vector<double> spans(double first, double last, bool straight) const {
        const std::vector<double> breaks = VEK::detail::knots_within(values, period, {first, last});
        return straight ? breaks : VEK::detail::subdivided(breaks, 1, kPartsOfATurn);
    }

    std::vector<double> values;
    double period = 0;
};

// Serves the plane and space curve adaptors alike, whose splines differ in type.
template <class Curve>
Knots knots_of(const Curve& curve) {
    if (curve.GetType() != GeomAbs_BSplineCurve) return {};
    const auto spline = curve.BSpline();
    return {spline->Knots(), spline->IsPeriodic()};
}

Knots knots_of(const Adaptor3d_Surface& surface, par_axis axis) {
    const GeomAbs_SurfaceType type = surface.GetType();
    // An offset surface shares the parameters of its basis, so the knots of the basis hold for it
    // too.
    if (type == GeomAbs_OffsetSurface) return knots_of(*surface.BasisSurface(), axis);
    // The basis curve runs along u in an extrusion and along v in a revolution. The other
    // direction is a length or an angle and has no knots.
    if (type == (axis == par_axis::u ? GeomAbs_SurfaceOfExtrusion : GeomAbs_SurfaceOfRevolution)) {
        return knots_of(*surface.BasisCurve());
    }
    if (type != GeomAbs_BSplineSurface) return {};
    const Handle(Geom_BSplineSurface) spline = surface.BSpline();
    return axis == par_axis::u ? Knots(spline->UKnots(), spline->IsUPeriodic())
                               : Knots(spline->VKnots(), spline->IsVPeriodic());
}

}  // namespace

bool is_bounded(const Adaptor3d_Surface& surface) {
    // The difference is infinite as soon as one end is, so a half-open range counts as unbounded
    // too.
    return !Precision::IsInfinite(surface.LastUParameter() - surface.FirstUParameter()) &&
           !Precision::IsInfinite(surface.LastVParameter() - surface.FirstVParameter());
}

std::vector<double> spans(const Adaptor2d_Curve2d& curve) {
    return knots_of(curve).spans(curve.FirstParameter(), curve.LastParameter(),
                                 curve.GetType() == GeomAbs_Line);
}

std::vector<double> u_spans(const Adaptor3d_Surface& surface) {
    // Only a plane counts as straight here. The straight direction of a cylinder is subdivided as
    // well.
    return knots_of(surface, par_axis::u)
        .spans(surface.FirstUParameter(), surface.LastUParameter(), surface.GetType() == GeomAbs_Plane);
}

std::vector<double> v_spans(const Adaptor3d_Surface& surface) {
    return knots_of(surface, par_axis::v)
        .spans(surface.FirstVParameter(), surface.LastVParameter(), surface.GetType() == GeomAbs_Plane);
}

}  // namespace VEK::engine
