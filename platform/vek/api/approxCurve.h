#pragma once

#include <memory>
#include <optional>

#include "platform/vek/api/kapi.h"
#include "platform/vek/geometry/bspline.h"
#include "platform/vek/geometry/curve.h"

namespace VEK {

/// A B-spline form of a limited curve within a tolerance, running as the curve does and with its parameter.
/// Of degree 1 only: the polyline whose chords stay within the tolerance, its corners on the curve.
class KAPI_APPROX_CURVE : public KAPI {
public:
    /// A copy of `path` is taken; it must be limited to a finite range.
    explicit KAPI_APPROX_CURVE(const curve& path);
    ~KAPI_APPROX_CURVE() override;
    /// Positive and finite; `resfit` until it is set.
    outcome set_tolerance(double tolerance);
    /// 1, which is also the default; any other degree fails with `error::kUnsupported`.
    outcome set_degree(int degree);
    /// `fit_tolerance` gets the largest distance between a chord's middle and the curve at the middle of the
    /// chord's parameters. Fails with `error::kBadArgument` for a curve that is not limited.
    outcome get_approx(std::optional<bs3_curve>& approximation, double& fit_tolerance) const;

private:
    std::unique_ptr<curve> path_;
    double tolerance_;
};

}  // namespace VEK

using VEK::KAPI_APPROX_CURVE;
