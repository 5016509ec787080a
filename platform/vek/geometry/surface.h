#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/vek/geometry/curve.h"
#include "platform/vek/math/param.h"

namespace VEK {

enum class surface_type { plane = 0, cone = 1, sphere = 2, torus = 3, spline = 4 };

enum class par_axis { u, v };

constexpr par_axis other(par_axis axis) { return axis == par_axis::u ? par_axis::v : par_axis::u; }

/// The point of a surface that is nearest to another point.
struct surface_foot {
    position point;
    par_pos param;
};

/// The first curvature is the larger in magnitude. Each is positive where the surface bends away from its
/// normal, as a ball does.
struct principal_curvatures {
    double first = 0;
    unit_vector first_direction;
    double second = 0;
    unit_vector second_direction;
};

/// A line by a point and its direction.
struct axis_line {
    position root;
    unit_vector direction;
};

/// The equation of a surface. It is a plain value outside history, and none of its methods fails.
class surface {
public:
    virtual ~surface() = default;

    virtual surface_type get_type() const = 0;
    virtual std::unique_ptr<surface> make_copy() const = 0;

    /// This surface as a `plane`, `cone`, `sphere`, `torus` or `spline`; null when it is of another kind.
    template <class Kind>
    const Kind* as() const {
        return get_type() == Kind::kType ? static_cast<const Kind*>(this) : nullptr;
    }

    virtual position evaluate(const par_pos& uv) const = 0;
    /// The partial derivative of these orders, of which at least one is positive.
    virtual vector derivative(const par_pos& uv, int orderU, int orderV) const = 0;
    /// The unit normal in the surface's own sense; at a pole or apex, its limit along the parameter line.
    virtual unit_vector evaluate_normal(const par_pos& uv) const;
    principal_curvatures evaluate_curvatures(const par_pos& uv) const;
    /// The step in parameters that moves the point by the tangential part of `direction`.
    par_vec param_direction(const par_pos& uv, const vector& direction) const;
    /// Whether the normal opposes (d/du) x (d/dv).
    virtual bool left_handed_uv() const = 0;

    /// The parameters of the nearest point within the range. A guess chooses among the turns of a periodic
    /// direction and among parameters that are equally near, as at a seam or a pole.
    par_pos param(const position& point, std::optional<par_pos> guess = {}) const;
    surface_foot point_perp(const position& point, std::optional<par_pos> guess = {}) const;
    /// The normal at the nearest point.
    unit_vector point_normal(const position& point) const { return evaluate_normal(param(point)); }
    bool test_point_tol(const position& point, double tolerance = resabs) const;

    /// The limits where there are any, else the whole range, with the principal turn of a periodic direction.
    par_box param_range() const;
    interval param_range(par_axis axis) const;
    const std::optional<par_box>& limits() const { return limits_; }
    /// A range that holds all of the surface that lies in `region`; none when it is known to miss it.
    std::optional<par_box> param_range_in_box(const box& region) const;

    /// 0 for a direction that is not periodic, or is limited to less than a turn.
    double param_period(par_axis axis) const;
    double param_period_u() const { return param_period(par_axis::u); }
    double param_period_v() const { return param_period(par_axis::v); }
    bool periodic_u() const { return param_period_u() > 0; }
    bool periodic_v() const { return param_period_v() > 0; }
    /// Whether the two ends of that range meet.
    bool closed_u() const { return closed(par_axis::u); }
    bool closed_v() const { return closed(par_axis::v); }
    /// Whether the surface shrinks to a point at that end of the range.
    bool singular_low_u() const { return singular(par_axis::u, false); }
    bool singular_high_u() const { return singular(par_axis::u, true); }
    bool singular_low_v() const { return singular(par_axis::v, false); }
    bool singular_high_v() const { return singular(par_axis::v, true); }

    /// The parameters inside the range across which the normal (order 1), the curvature (2) or its rate (3)
    /// first jumps.
    std::vector<double> geometric_discontinuities_u(int order) const;
    std::vector<double> geometric_discontinuities_v(int order) const;
    /// The ends of `range` and, between them, the parameters that divide it into smooth, simple strips.
    virtual std::vector<double> breaks(par_axis axis, const interval& range) const = 0;

    /// The curve along which u runs at the given v, with u as its parameter; null where that is a point.
    std::unique_ptr<curve> u_param_line(double v) const { return param_line(par_axis::u, v); }
    /// The curve along which v runs at the given u, with v as its parameter; null where that is a point.
    std::unique_ptr<curve> v_param_line(double u) const { return param_line(par_axis::v, u); }

    /// The plane of a flat surface of any kind, with the surface's normal.
    virtual std::optional<plane_frame> is_planar() const { return {}; }
    /// The axis of a curved surface of revolution.
    virtual std::optional<axis_line> is_revolved() const { return {}; }
    /// The direction of the parallel lines that make up a curved surface.
    virtual std::optional<unit_vector> is_extruded() const { return {}; }

    /// Narrows the range. In a periodic direction `range` may lie in any turn.
    void limit(const par_box& range);
    void unlimit() { limits_.reset(); }
    /// Turns the normal round. The parameters stay.
    virtual void negate() = 0;
    /// Moves the surface; normal and limits follow. A cone, sphere or torus cannot take an unequal scale
    /// and stay what it is: use `transformed` for that.
    surface& operator*=(const transf& map);

protected:
    surface() = default;
    surface(const surface&) = default;
    surface& operator=(const surface&) = default;

private:
    bool closed(par_axis axis) const;
    bool singular(par_axis axis, bool atHighEnd) const;
    std::unique_ptr<curve> param_line(par_axis running, double fixed) const;

    /// What each kind knows of itself, regardless of limits.
    virtual par_box natural_range() const = 0;
    virtual double natural_period(par_axis axis) const = 0;
    virtual par_pos nearest_param(const position& point, const std::optional<par_pos>& guess) const = 0;
    virtual par_box natural_range_in_box(const box& region) const;
    virtual std::unique_ptr<curve> natural_param_line(par_axis running, double fixed) const = 0;
    /// Returns the factors by which u and v of a point's image differ from the point's own.
    virtual par_vec transform(const transf& map) = 0;

    std::optional<par_box> limits_;
};

/// The image of a surface under any regular affine map, analytic where it can be. A cone that becomes
/// a spline must be limited; null when it is not.
std::unique_ptr<surface> transformed(const surface& original, const transf& map);

/// The names by which callers ask for changing and for reading access.
using surface_xs = surface;
using surface_const_xs = const surface;

}  // namespace VEK
