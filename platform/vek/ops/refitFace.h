#pragma once

#include "platform/vek/geometry/bspline.h"
#include "platform/vek/math/param.h"
#include "platform/vek/model/fwd.h"
#include "platform/vek/model/refitSpans.h"

namespace VEK {
class surface;
}

namespace VEK::ops {

struct SurfaceFit {
    bs3_surface surface;
    /// The largest distance from the surface found between the samples.
    double error;
};

/// A bicubic B-spline fitted by least squares to `support` over `range`, with the spans that `u` and `v` ask.
SurfaceFit refit_surface(const surface& support, const par_box& range, const RefitSpans& u,
                         const RefitSpans& v);

/// A bicubic B-spline fitted by least squares to the face's surface over the face's whole parameter box,
/// untrimmed, with its normal on the side of the face's. A direction with a tolerance starts with one span
/// and doubles them until every sampled point lies within the tolerance. Fails where the spans run out or
/// the fit is not finite.
bs3_surface refit_face(const FACE* face, const RefitSpans& u, const RefitSpans& v);

}  // namespace VEK::ops
