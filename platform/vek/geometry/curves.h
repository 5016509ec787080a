#pragma once

#include "platform/vek/geometry/bspline.h"
#include "platform/vek/geometry/curve.h"

namespace VEK {

/// The line root + t * param_scale * direction.
class straight final : public curve {
public:
    static constexpr curve_type kType = curve_type::straight;

    straight(const position& root, const unit_vector& direction, double paramScale = 1);
    /// Null for a zero direction or a number that is not finite.
    static std::unique_ptr<straight> make(const position& root, const unit_vector& direction);

    const position& root_point() const { return root_; }
    const unit_vector& direction() const { return direction_; }
    double param_scale() const { return scale_; }

    curve_type get_type() const override { return kType; }
    std::unique_ptr<curve> make_copy() const override;
    position evaluate(double t) const override;
    vector derivative(double t, int order = 1, curve_side side = curve_side::either) const override;
    box bound(const interval& range) const override;
    using curve::bound;
    std::vector<double> breaks(const interval& range) const override;

private:
    interval natural_range() const override;
    double natural_period() const override { return 0; }
    double nearest_param(const position& point, const interval& range) const override;
    void reverse() override;
    double transform(const transf& map) override;

    position root_;
    unit_vector direction_;
    double scale_;
};

/// The ellipse or circle centre + major_axis * cos t + minor_axis * sin t, anticlockwise about its normal,
/// with t in [-pi, pi]. The radius ratio may exceed 1.
class ellipse final : public curve {
public:
    static constexpr curve_type kType = curve_type::ellipse;

    /// `majorAxis` is square to `normal` and as long as the major radius.
    ellipse(const position& centre, const unit_vector& normal, const vector& majorAxis,
            double radiusRatio = 1);
    /// Drops the part of `majorAxis` along the normal. Null when what is left, or the ratio, has no size.
    static std::unique_ptr<ellipse> make(const position& centre, const unit_vector& normal,
                                         const vector& majorAxis, double radiusRatio = 1);

    const position& centre() const { return centre_; }
    const unit_vector& normal() const { return normal_; }
    const vector& major_axis() const { return major_; }
    vector minor_axis() const;
    double radius_ratio() const { return ratio_; }
    bool circular() const;

    curve_type get_type() const override { return kType; }
    std::unique_ptr<curve> make_copy() const override;
    position evaluate(double t) const override;
    vector derivative(double t, int order = 1, curve_side side = curve_side::either) const override;
    box bound(const interval& range) const override;
    using curve::bound;
    std::vector<double> breaks(const interval& range) const override;

private:
    interval natural_range() const override;
    double natural_period() const override;
    double nearest_param(const position& point, const interval& range) const override;
    void reverse() override;
    double transform(const transf& map) override;

    position centre_;
    unit_vector normal_;
    vector major_;
    double ratio_;
};

/// Any other curve, held as a B-spline. When `reversed`, its point at t is the B-spline's at -t.
class intcurve final : public curve {
public:
    static constexpr curve_type kType = curve_type::intcurve;

    explicit intcurve(bs3_curve definition, bool reversed = false);
    static std::unique_ptr<intcurve> make(const bs3_curve& definition);

    const bs3_curve& bs3() const { return definition_; }
    bool reversed() const { return reversed_; }

    curve_type get_type() const override { return kType; }
    std::unique_ptr<curve> make_copy() const override;
    position evaluate(double t) const override;
    vector derivative(double t, int order = 1, curve_side side = curve_side::either) const override;
    box bound(const interval& range) const override;
    using curve::bound;
    std::vector<double> breaks(const interval& range) const override;

private:
    interval natural_range() const override;
    double natural_period() const override;
    double nearest_param(const position& point, const interval& range) const override;
    void reverse() override { reversed_ = !reversed_; }
    double transform(const transf& map) override;

    bs3_curve definition_;
    bool reversed_;
};

using straight_xs = straight;
using straight_const_xs = const straight;
using ellipse_xs = ellipse;
using ellipse_const_xs = const ellipse;
using intcurve_xs = intcurve;

}  // namespace VEK
