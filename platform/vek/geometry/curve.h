#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/vek/math/box.h"
#include "platform/vek/math/constants.h"
#include "platform/vek/math/interval.h"
#include "platform/vek/math/vector.h"

namespace VEK {

class transf;

enum class curve_type { straight = 0, ellipse = 1, intcurve = 2 };

/// Which side of a parameter to evaluate where a curve is not smooth. `either` stays inside the range.
enum class curve_side { either = 0, below = 1, above = 2 };

/// The point of a curve that is nearest to another point.
struct curve_foot {
    position point;
    double param = 0;
};

/// A plane by a point and its normal.
struct plane_frame {
    position root;
    unit_vector normal;
};

/// The equation of a curve in space. It is a plain value outside history, and none of its methods fails.
class curve {
public:
    virtual ~curve() = default;

    virtual curve_type get_type() const = 0;
    virtual std::unique_ptr<curve> make_copy() const = 0;

    /// This curve as a `straight`, an `ellipse` or an `intcurve`; null when it is of another kind.
    template <class Kind>
    const Kind* as() const {
        return get_type() == Kind::kType ? static_cast<const Kind*>(this) : nullptr;
    }

    virtual position evaluate(double t) const = 0;
    /// The derivative of the given order, from 1 up.
    virtual vector derivative(double t, int order = 1, curve_side side = curve_side::either) const = 0;
    /// The unit tangent; its limit where the first derivative vanishes.
    unit_vector evaluate_tangent(double t, curve_side side = curve_side::either) const;
    /// Points to the centre of curvature, and is as long as the curvature.
    vector evaluate_curvature(double t, curve_side side = curve_side::either) const;

    /// The parameter of the nearest point within the range. A guess chooses among the turns of a periodic
    /// curve and among points that are equally near, such as the two ends of a closed one.
    double param(const position& point, std::optional<double> guess = {}) const;
    curve_foot point_perp(const position& point, std::optional<double> guess = {}) const;
    bool test_point_tol(const position& point, double tolerance = resabs) const;

    /// The limits where there are any, else the whole range; for a periodic curve, its principal turn.
    interval param_range() const;
    const std::optional<interval>& limits() const { return limits_; }
    /// Whether the two ends of the range meet.
    bool closed() const;
    /// False for a periodic curve that is limited to less than a turn.
    bool periodic() const;
    /// 0 unless `periodic`.
    double param_period() const;

    /// The arc length, negative when `to` lies before `from`.
    double length(double from, double to) const;
    /// The parameter at a signed arc length from `datum`. It stops at an end of the range; `reached`
    /// receives the length that was covered.
    double length_param(double datum, double distance, double* reached = nullptr) const;
    /// The tight box of a part of the curve.
    virtual box bound(const interval& range) const = 0;
    box bound() const { return bound(param_range()); }

    /// The parameters inside the range where the tangent (order 1), the curvature (2) or its rate (3) first
    /// jumps.
    std::vector<double> geometric_discontinuities(int order) const;
    /// The ends of `range` and, between them, the parameters that divide it into smooth, simple arcs.
    virtual std::vector<double> breaks(const interval& range) const = 0;

    /// Whether the curve has no extent.
    bool is_degenerate() const;
    /// Whether a curve of any kind runs straight over `range`.
    bool is_linear(const interval& range, double tolerance = resabs) const;
    /// The plane of a finite part of the curve; none when that part is straight or twisted.
    std::optional<plane_frame> get_plane(const interval& range, double tolerance = resabs) const;
    /// Points spread over a finite `range`, densely enough to show every arc of the curve.
    std::vector<position> sample(const interval& range) const;

    /// Narrows the range. On a periodic curve `range` may lie in any turn.
    void limit(const interval& range);
    void unlimit() { limits_.reset(); }
    /// Reverses the curve: the point at t is afterwards at -t.
    void negate();
    /// Moves the curve by any regular affine map. Parameters are kept, except that an unequal scale
    /// shifts those of an ellipse.
    curve& operator*=(const transf& map);

protected:
    curve() = default;
    curve(const curve&) = default;
    curve& operator=(const curve&) = default;

private:
    /// What each kind knows of itself, regardless of limits.
    virtual interval natural_range() const = 0;
    virtual double natural_period() const = 0;
    virtual double nearest_param(const position& point, const interval& range) const = 0;
    virtual void reverse() = 0;
    /// Returns what must be added to a parameter to reach the image of its point.
    virtual double transform(const transf& map) = 0;

    std::optional<interval> limits_;
};

/// The names by which callers ask for changing and for reading access.
using curve_xs = curve;
using curve_const_xs = const curve;

}  // namespace VEK
