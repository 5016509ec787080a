#pragma once

#include "platform/vek/geometry/bspline.h"
#include "platform/vek/geometry/surface.h"

namespace VEK {

/// A curve in the parameter plane of a surface: its B-spline at t (at -t when `reversed`), plus an offset.
class pcurve {
public:
    /// Keeps a copy of the surface.
    pcurve(bs2_curve definition, const surface& support, bool reversed = false);

    const bs2_curve& bs2() const { return definition_; }
    const surface& surf() const { return *surface_; }
    bool reversed() const { return reversed_; }
    const par_vec& offset() const { return offset_; }
    interval param_range() const;

    par_pos evaluate(double t) const;
    par_vec derivative(double t, int order = 1) const;
    /// The parameter of the nearest point.
    double param(const par_pos& point) const;
    /// The surface parameters of `point`, in the turn of the surface in which this curve is at `t`.
    par_pos param_on_surface(const position& point, double t) const;
    par_box bound(const interval& range) const;
    par_box bound() const { return bound(param_range()); }

    void shift(const par_vec& step);
    void negate() { reversed_ = !reversed_; }

private:
    bs2_curve definition_;
    std::shared_ptr<const surface> surface_;
    bool reversed_;
    par_vec offset_;
};

}  // namespace VEK
