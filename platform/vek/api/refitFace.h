#pragma once

#include <memory>
#include <optional>

#include "platform/vek/api/kapi.h"
#include "platform/vek/geometry/bspline.h"
#include "platform/vek/model/fwd.h"
#include "platform/vek/model/refitSpans.h"

namespace VEK {

/// Refits the surface of a face as a bicubic B-spline over the face's whole parameter box, untrimmed, by
/// least squares; its normal is on the side of the face's. In each direction either the number of knots is
/// given (ends included, one more than the spans) or a tolerance, for which the spans are doubled from one
/// until the fit keeps within it. A direction left unset keeps within `resfit`.
class KAPI_REFIT_FACE : public KAPI {
public:
    explicit KAPI_REFIT_FACE(const FACE* face) : face_(face) {}

    /// At least 2.
    outcome set_knot_count_u(int count) { return set_count(u_, count); }
    outcome set_knot_count_v(int count) { return set_count(v_, count); }
    /// Positive and finite.
    outcome set_tolerance_u(double tolerance) { return set_tolerance(u_, tolerance); }
    outcome set_tolerance_v(double tolerance) { return set_tolerance(v_, tolerance); }

    outcome get_bs3_surface(std::optional<bs3_surface>& surface);

private:
    static outcome set_count(RefitSpans& direction, int count);
    static outcome set_tolerance(RefitSpans& direction, double tolerance);

    const FACE* face_;
    RefitSpans u_;
    RefitSpans v_;
};

}  // namespace VEK

using VEK::KAPI_REFIT_FACE;

namespace VEK {

/// A B-spline form of a surface over its limits: a spline's own where it has one, else a bicubic fitted by
/// least squares, its spans doubled until it keeps within `resfit`.
class KAPI_APPROX_SURFACE : public KAPI {
public:
    /// A copy of `support` is taken; it must be limited to a finite range.
    explicit KAPI_APPROX_SURFACE(const surface& support);
    ~KAPI_APPROX_SURFACE() override;

    /// `fit_tolerance` gets the largest distance from the surface that was found.
    outcome get_approx(std::optional<bs3_surface>& approximation, double& fit_tolerance);

private:
    std::unique_ptr<surface> support_;
};

}  // namespace VEK

using VEK::KAPI_APPROX_SURFACE;
