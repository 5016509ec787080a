/*
 * Lists the parameters at which a curve, or a surface in u or v, stops being smooth, with further
 * cuts where it may bend. The three span functions differ only in the adaptor calls that they hand
 * to `breaks_of`.
 */
#include "platform/vek/ops/measure/spans.h"

#include <Adaptor2d_Curve2d.hxx>
#include <Adaptor3d_Surface.hxx>
#include <Precision.hxx>

#include "platform/vek/geometry/detail/numerics.h"

namespace VEK::ops {
namespace {

/// Enough for a parameter that may be an angle.
constexpr int kPartsOfATurn = 4;

/// `read` fills an array with the ends of `count` smooth intervals.
template <class Read>
std::vector<double> breaks_of(int count, bool straight, Read read) {
    // Three intervals have four ends. The view writes straight into the vector's storage and
    // counts from 1, so the vector must not be resized while it is in use.
    std::vector<double> breaks(count + 1);
    TColStd_Array1OfReal view(breaks.front(), 1, count + 1);
    read(view);
    return straight ? breaks : VEK::detail::subdivided(breaks, 1, kPartsOfATurn);
}

}  // namespace

// Testing the difference also catches a range that is infinite at one end only.
bool is_bounded(const Adaptor3d_Surface& surface) {
    return !Precision::IsInfinite(surface.LastUParameter() - surface.FirstUParameter()) &&
           !Precision::IsInfinite(surface.LastVParameter() - surface.FirstVParameter());
}

std::vector<double> spans(const Adaptor2d_Curve2d& curve) {
    return breaks_of(curve.NbIntervals(GeomAbs_CN), curve.GetType() == GeomAbs_Line,
                     [&](TColStd_Array1OfReal& breaks) { curve.Intervals(breaks, GeomAbs_CN); });
}

std::vector<double> u_spans(const Adaptor3d_Surface& surface) {
    return breaks_of(surface.NbUIntervals(GeomAbs_CN), surface.GetType() == GeomAbs_Plane,
                     [&](TColStd_Array1OfReal& breaks) { surface.UIntervals(breaks, GeomAbs_CN); });
}

std::vector<double> v_spans(const Adaptor3d_Surface& surface) {
    return breaks_of(surface.NbVIntervals(GeomAbs_CN), surface.GetType() == GeomAbs_Plane,
                     [&](TColStd_Array1OfReal& breaks) { surface.VIntervals(breaks, GeomAbs_CN); });
}

}  // namespace VEK::ops
