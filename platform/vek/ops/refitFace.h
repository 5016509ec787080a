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
/// Fails with `error::kBadArgument` for a count of spans outside 1 to 256 or a tolerance that is not positive
/// and finite, and with `error::kUnsupported` for an unbounded or empty range or when 256 spans do not reach
/// the tolerance.
SurfaceFit refit_surface(const surface& support, const par_box& range, const RefitSpans& u,
                         const RefitSpans& v);

/// A bicubic B-spline fitted by least squares to the face's surface over the face's whole parameter box,
/// untrimmed, with its normal on the side of the face's. A direction with a tolerance starts with one span
/// and doubles them until every sampled point lies within the tolerance. Fails where the spans run out or
/// the fit is not finite.
/// Fails as `refit_surface` does, and with `error::kFaceWithoutSurface`.
bs3_surface refit_face(const FACE* face, const RefitSpans& u, const RefitSpans& v);

}  // namespace VEK::ops
