#pragma once

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/vek/math/box.h"
#include "platform/vek/math/interval.h"
#include "platform/vek/math/param.h"
#include "platform/vek/math/vector.h"

/// B-splines as values; copies are cheap.
///
/// They are made from, and report, a full knot vector: as many knots as control points plus degree plus one
/// (the form without the two outermost knots is accepted too). What they report is always clamped at both
/// ends, periodic or not. Weights are empty unless the B-spline is rational.
namespace VEK {

class transf;

namespace detail {
struct BSplineCurveData;
struct BSplineSurfaceData;
}  // namespace detail

class bs3_curve {
public:
    /// None for counts that do not fit, falling knots, a weight that is not positive or a number that is
    /// not finite. A curve that closes smoothly becomes periodic.
    static std::optional<bs3_curve> make(int degree, std::span<const position> controlPoints,
                                         std::span<const double> weights, std::span<const double> knots);
    explicit bs3_curve(std::shared_ptr<const detail::BSplineCurveData> data) : data_(std::move(data)) {}

    int degree() const;
    const std::vector<position>& control_points() const;
    const std::vector<double>& weights() const;
    const std::vector<double>& knots() const;
    bool rational() const { return !weights().empty(); }
    bool periodic() const;
    bool closed() const;
    interval param_range() const;

    position evaluate(double t) const;
    /// At a knot, `fromBelow` takes the span that ends there.
    vector derivative(double t, int order = 1, bool fromBelow = false) const;
    /// The tight box of a finite part.
    box bound(const interval& range) const;

    /// The part over `range`, with the same parameters; none when nothing of the curve lies there.
    std::optional<bs3_curve> subset(const interval& range) const;
    /// Returns the part before `t` and keeps the part after it. None, and no change, unless `t` lies inside.
    std::optional<bs3_curve> split(double t);
    bs3_curve& operator*=(const transf& map);

    const detail::BSplineCurveData& data() const { return *data_; }

private:
    std::shared_ptr<const detail::BSplineCurveData> data_;
};

/// A B-spline in a parameter plane.
class bs2_curve {
public:
    static std::optional<bs2_curve> make(int degree, std::span<const par_pos> controlPoints,
                                         std::span<const double> weights, std::span<const double> knots);
    /// `lifted` lies in the plane z = 0.
    explicit bs2_curve(bs3_curve lifted) : lifted_(std::move(lifted)) {}

    /// The same curve with each (u, v) at (u, v, 0). It answers for degree, knots, weights, range and
    /// closure.
    const bs3_curve& lifted() const { return lifted_; }
    std::vector<par_pos> control_points() const;

    par_pos evaluate(double t) const;
    par_vec derivative(double t, int order = 1) const;
    /// The parameter of the nearest point; see `curve::param`.
    double param(const par_pos& point, std::optional<double> guess = {}) const;
    par_box bound(const interval& range) const;

    std::optional<bs2_curve> subset(const interval& range) const;
    std::optional<bs2_curve> split(double t);
    void shift(const par_vec& offset);

private:
    bs3_curve lifted_;
};

class bs3_surface {
public:
    /// The control point (i, j) is at i * countV + j. None for bad data, as `bs3_curve::make`.
    static std::optional<bs3_surface> make(int degreeU, int countU, int degreeV, int countV,
                                           std::span<const position> controlPoints,
                                           std::span<const double> weights, std::span<const double> knotsU,
                                           std::span<const double> knotsV);
    explicit bs3_surface(std::shared_ptr<const detail::BSplineSurfaceData> data) : data_(std::move(data)) {}

    int degree_u() const;
    int degree_v() const;
    int count_u() const;
    int count_v() const;
    const std::vector<position>& control_points() const;
    const std::vector<double>& weights() const;
    const std::vector<double>& knots_u() const;
    const std::vector<double>& knots_v() const;
    /// The counts of the knots above and knot i of each, with multiplicities.
    int num_knots_u() const { return static_cast<int>(knots_u().size()); }
    int num_knots_v() const { return static_cast<int>(knots_v().size()); }
    double knot_u(int i) const { return knots_u().at(static_cast<std::size_t>(i)); }
    double knot_v(int i) const { return knots_v().at(static_cast<std::size_t>(i)); }
    bool rational() const { return !weights().empty(); }
    bool periodic_u() const;
    bool periodic_v() const;
    bool closed_u() const;
    bool closed_v() const;
    par_box param_range() const;

    position evaluate(const par_pos& uv) const;
    bs3_surface& operator*=(const transf& map);

    const detail::BSplineSurfaceData& data() const { return *data_; }

private:
    std::shared_ptr<const detail::BSplineSurfaceData> data_;
};

using bs2_curve_xs = bs2_curve;
using bs3_curve_xs = bs3_curve;
using bs3_surface_xs = bs3_surface;
/// A B-spline surface as the kernel defines it, for callers that ask for its definition.
using bs3_surf_def = bs3_surface;

}  // namespace VEK
