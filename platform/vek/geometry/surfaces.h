#pragma once

#include "platform/vek/geometry/bspline.h"
#include "platform/vek/geometry/surface.h"

namespace VEK {

namespace detail {
class SplineData;
}

/// The plane root + u * u_axis + v * v_axis.
class plane final : public surface {
public:
    static constexpr surface_type kType = surface_type::plane;

    /// Chooses right-handed axes: x and y for the normal z.
    plane(const position& root, const unit_vector& normal);
    /// `uAxis` is square to `normal`.
    plane(const position& root, const unit_vector& normal, const unit_vector& uAxis, bool leftHanded = false);
    /// Null for a zero normal or a number that is not finite.
    static std::unique_ptr<plane> make(const position& root, const unit_vector& normal);
    /// The plane spanned by two directions, with the normal `uAxis` x `vAxis`; null when they are parallel.
    static std::unique_ptr<plane> make(const position& root, const vector& uAxis, const vector& vAxis);

    const position& root_point() const { return root_; }
    const unit_vector& normal() const { return normal_; }
    const unit_vector& u_axis() const { return uAxis_; }
    vector v_axis() const;

    surface_type get_type() const override { return kType; }
    std::unique_ptr<surface> make_copy() const override;
    position evaluate(const par_pos& uv) const override;
    vector derivative(const par_pos& uv, int orderU, int orderV) const override;
    unit_vector evaluate_normal(const par_pos&) const override { return normal_; }
    bool left_handed_uv() const override { return leftHanded_; }
    std::vector<double> breaks(par_axis axis, const interval& range) const override;
    std::optional<plane_frame> is_planar() const override { return plane_frame{root_, normal_}; }
    void negate() override;

private:
    par_box natural_range() const override;
    double natural_period(par_axis) const override { return 0; }
    par_pos nearest_param(const position& point, const std::optional<par_pos>& guess) const override;
    par_box natural_range_in_box(const box& region) const override;
    std::unique_ptr<curve> natural_param_line(par_axis running, double fixed) const override;
    par_vec transform(const transf& map) override;

    position root_;
    unit_vector normal_;
    unit_vector uAxis_;
    bool leftHanded_;
};

/// What cones, spheres and tori share: a frame in which v is the angle about the axis, anticlockwise from
/// the origin direction and in [-pi, pi], and a normal that points outwards unless the surface is `hollow`.
class axial_surface : public surface {
public:
    const position& centre() const { return centre_; }
    const unit_vector& axis() const { return axis_; }
    /// The direction of v = 0.
    const unit_vector& origin_direction() const { return origin_; }
    /// Whether the normal points inwards: the material lies outside.
    bool hollow() const { return hollow_; }

    bool left_handed_uv() const override { return !hollow_; }
    std::optional<axis_line> is_revolved() const override { return axis_line{centre_, axis_}; }
    void negate() override { hollow_ = !hollow_; }

protected:
    axial_surface(const position& centre, const unit_vector& axis, const unit_vector& origin, bool hollow);

    /// A derivative of the unit circle about the axis at the angle v, with its second axis scaled by `ratio`.
    vector radial(double v, int order = 0, double ratio = 1) const;
    /// The coordinates of `point` in the frame, z along the axis.
    vector local(const position& point) const;
    /// The v of a point in frame coordinates; that of the guess for a point on the axis.
    static double angle_of(const vector& local, const std::optional<par_pos>& guess);
    unit_vector in_own_sense(const vector& outward) const;
    /// Moves the frame, which stays right-handed, and returns the scale.
    double transform_frame(const transf& map);

private:
    position centre_;
    unit_vector axis_;
    unit_vector origin_;
    bool hollow_;
};

/// A right cone or cylinder on a circle or an ellipse. u rises along the axis from the base: it is the
/// height on a cylinder, and on a cone the slant distance over the base radius. A cone ends at its apex.
class cone final : public axial_surface {
public:
    static constexpr surface_type kType = surface_type::cone;

    /// `majorAxis` is square to `axis` and as long as the base radius, which is not zero. The half angle is
    /// measured at the major axis and lies in (-pi/2, pi/2); it is positive when the cone widens along the
    /// axis.
    cone(const position& centre, const unit_vector& axis, const vector& majorAxis, double radiusRatio = 1,
         double halfAngle = 0, bool hollow = false);
    /// From what the getters report, bit for bit.
    cone(const position& centre, const unit_vector& axis, const unit_vector& originDirection,
         double baseRadius, double radiusRatio, double halfAngle, bool hollow);

    vector major_axis() const;
    double base_radius() const { return radius_; }
    double radius_ratio() const { return ratio_; }
    /// Signed as the constructor takes it.
    double half_angle() const { return halfAngle_; }
    /// Neither is ever negative.
    double sine_angle() const;
    double cosine_angle() const;
    /// Whether it widens along the axis; true for a cylinder.
    bool expanding() const { return halfAngle_ >= 0; }
    bool cylinder() const { return halfAngle_ == 0; }
    bool circular() const;
    /// The slant distance for each unit of u.
    double u_param_scale() const { return cylinder() ? 1 : radius_; }
    /// None for a cylinder.
    std::optional<position> apex() const;

    surface_type get_type() const override { return kType; }
    std::unique_ptr<surface> make_copy() const override;
    position evaluate(const par_pos& uv) const override;
    vector derivative(const par_pos& uv, int orderU, int orderV) const override;
    unit_vector evaluate_normal(const par_pos& uv) const override;
    std::vector<double> breaks(par_axis axis, const interval& range) const override;
    std::optional<axis_line> is_revolved() const override;
    std::optional<unit_vector> is_extruded() const override;

private:
    double radius_at(double u) const;
    /// The u of the nearest point on the line at the angle v.
    double nearest_on_ruling(const position& point, double v) const;

    par_box natural_range() const override;
    double natural_period(par_axis axis) const override;
    par_pos nearest_param(const position& point, const std::optional<par_pos>& guess) const override;
    par_box natural_range_in_box(const box& region) const override;
    std::unique_ptr<curve> natural_param_line(par_axis running, double fixed) const override;
    par_vec transform(const transf& map) override;

    double radius_;
    double ratio_;
    double halfAngle_;
};

/// u is the latitude, in [-pi/2, pi/2], and v the longitude.
class sphere final : public axial_surface {
public:
    static constexpr surface_type kType = surface_type::sphere;

    /// With its poles along z.
    sphere(const position& centre, double radius);
    sphere(const position& centre, double radius, const unit_vector& poleDirection,
           const unit_vector& originDirection, bool hollow = false);

    /// Positive, hollow or not.
    double radius() const { return radius_; }

    surface_type get_type() const override { return kType; }
    std::unique_ptr<surface> make_copy() const override;
    position evaluate(const par_pos& uv) const override;
    vector derivative(const par_pos& uv, int orderU, int orderV) const override;
    unit_vector evaluate_normal(const par_pos& uv) const override;
    std::vector<double> breaks(par_axis axis, const interval& range) const override;

private:
    par_box natural_range() const override;
    double natural_period(par_axis axis) const override;
    par_pos nearest_param(const position& point, const std::optional<par_pos>& guess) const override;
    std::unique_ptr<curve> natural_param_line(par_axis running, double fixed) const override;
    par_vec transform(const transf& map) override;

    double radius_;
};

/// u runs round the tube from its outer equator towards the normal, and v round the axis. A tube that
/// crosses the axis ends there: the torus is then its outer part, or, as a `lemon`, its inner part.
class torus final : public axial_surface {
public:
    static constexpr surface_type kType = surface_type::torus;

    /// A negative major radius, smaller in size than the minor one, makes a lemon.
    torus(const position& centre, const unit_vector& normal, double majorRadius, double minorRadius,
          const unit_vector& originDirection, bool hollow = false);

    const unit_vector& normal() const { return axis(); }
    /// Neither is ever negative.
    double major_radius() const;
    double minor_radius() const { return minor_; }
    bool lemon() const { return major_ < 0; }
    /// Whether the tube stays clear of the axis.
    bool doughnut() const { return major_ > minor_; }

    surface_type get_type() const override { return kType; }
    std::unique_ptr<surface> make_copy() const override;
    position evaluate(const par_pos& uv) const override;
    vector derivative(const par_pos& uv, int orderU, int orderV) const override;
    unit_vector evaluate_normal(const par_pos& uv) const override;
    std::vector<double> breaks(par_axis axis, const interval& range) const override;

private:
    par_box natural_range() const override;
    double natural_period(par_axis axis) const override;
    par_pos nearest_param(const position& point, const std::optional<par_pos>& guess) const override;
    std::unique_ptr<curve> natural_param_line(par_axis running, double fixed) const override;
    par_vec transform(const transf& map) override;

    double major_;
    double minor_;
};

/// Any other surface: a B-spline, or a swept or offset surface that is evaluated exactly. Its normal is
/// (d/du) x (d/dv) unless it is `reversed`.
class spline final : public surface {
public:
    static constexpr surface_type kType = surface_type::spline;

    explicit spline(const bs3_surface& definition, bool reversed = false);
    spline(std::shared_ptr<const detail::SplineData> data, bool reversed);
    static std::unique_ptr<spline> make(const bs3_surface& definition);

    /// The B-spline itself, or one that fits the surface within `resfit`; null when none can be fitted.
    const bs3_surface* bs3() const;
    bool reversed() const { return reversed_; }
    const detail::SplineData& data() const { return *data_; }

    surface_type get_type() const override { return kType; }
    std::unique_ptr<surface> make_copy() const override;
    position evaluate(const par_pos& uv) const override;
    vector derivative(const par_pos& uv, int orderU, int orderV) const override;
    bool left_handed_uv() const override { return reversed_; }
    std::vector<double> breaks(par_axis axis, const interval& range) const override;
    std::optional<plane_frame> is_planar() const override;
    std::optional<axis_line> is_revolved() const override;
    std::optional<unit_vector> is_extruded() const override;
    void negate() override { reversed_ = !reversed_; }

private:
    par_box natural_range() const override;
    double natural_period(par_axis axis) const override;
    par_pos nearest_param(const position& point, const std::optional<par_pos>& guess) const override;
    std::unique_ptr<curve> natural_param_line(par_axis running, double fixed) const override;
    par_vec transform(const transf& map) override;

    std::shared_ptr<const detail::SplineData> data_;
    bool reversed_;
};

using plane_xs = plane;
using plane_const_xs = const plane;
using cone_const_xs = const cone;
using spline_xs = spline;

}  // namespace VEK
