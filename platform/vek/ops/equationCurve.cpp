#include "platform/vek/ops/equationCurve.h"

#include "platform/vek/math/outcome.h"
#include "platform/vek/model/interrupt.h"
#include "platform/vek/ops/functionFit.h"

namespace VEK::ops {
namespace {

constexpr int kDegree = 5;
constexpr int kFirstSpans = 8;
constexpr std::size_t kMaxKnots = 50'000;
/// Rounding keeps a fit from coming nearer than this share of a point's distance from the origin.
constexpr double kRoundingShare = 1e-13;
/// Where a span is compared with the formulas; no period of theirs is likely to fit all three.
constexpr double kProbes[] = {0.2763932, 0.5, 0.7182818};

/// The point of the formulas at a parameter, with its two derivatives.
struct Knot {
    double t;
    position point;
    vector velocity;
    vector acceleration;

    /// The polar form at (t, t, t, t + a, t + b), which both spans that meet here share. With `a` and `b`
    /// among 0 and the steps to the next knots, these are the control points.
    position pole(double a, double b) const {
        return point + velocity * ((a + b) / kDegree) + acceleration * (a * b / (kDegree * (kDegree - 1)));
    }
};

Knot knot_at(const std::array<equation, 3>& coordinates, double t) {
    std::array<equation::jet, 3> jets{};
    for (std::size_t axis = 0; axis < jets.size(); ++axis)
        require(coordinates[axis].evaluate(t, jets[axis]) == equation::status::kOk, error::kUnsupported);
    const auto of_order = [&](int order) { return vector(jets[0][order], jets[1][order], jets[2][order]); };
    return {t, position(of_order(0)), of_order(1), of_order(2)};
}

position on_span(const Knot& from, const Knot& to, double share) {
    const double step = to.t - from.t;
    std::array poles{from.pole(0, 0),       from.pole(0, step), from.pole(step, step),
                     to.pole(-step, -step), to.pole(0, -step),  to.pole(0, 0)};
    for (int left = kDegree; left > 0; --left) {
        for (int i = 0; i < left; ++i) poles[i] += (poles[i + 1] - poles[i]) * share;
    }
    return poles[0];
}

std::vector<Knot> choose_knots(const std::array<equation, 3>& coordinates, const interval& range) {
    std::vector<Knot> knots{knot_at(coordinates, range.low())};
    std::vector<Knot> ahead;
    for (int span = kFirstSpans; span > 0; --span)
        ahead.push_back(knot_at(coordinates, range.interpolate(static_cast<double>(span) / kFirstSpans)));

    while (!ahead.empty()) {
        poll_interrupt();
        const interval span(knots.back().t, ahead.back().t);
        const bool fits = std::ranges::all_of(kProbes, [&](double share) {
            const position exact = knot_at(coordinates, span.interpolate(share)).point;
            return distance(exact, on_span(knots.back(), ahead.back(), share)) <=
                   std::max(kFitTarget, kRoundingShare * exact.as_vector().len());
        });
        if (fits) {
            knots.push_back(ahead.back());
            ahead.pop_back();
        } else {
            ahead.push_back(knot_at(coordinates, span.mid()));
        }
        require(knots.size() + ahead.size() <= kMaxKnots, error::kUnsupported);
    }
    return knots;
}

}  // namespace

bs3_curve fit_equations(const std::array<equation, 3>& coordinates, const interval& range) {
    constexpr std::size_t kMultiplicity = 3;
    const std::vector<Knot> knots = choose_knots(coordinates, range);
    std::vector<position> poles;
    std::vector<double> values(kMultiplicity, range.low());
    for (std::size_t i = 0; i < knots.size(); ++i) {
        const double back = i > 0 ? knots[i - 1].t - knots[i].t : 0;
        const double forth = i + 1 < knots.size() ? knots[i + 1].t - knots[i].t : 0;
        poles.insert(poles.end(),
                     {knots[i].pole(back, back), knots[i].pole(back, forth), knots[i].pole(forth, forth)});
        values.insert(values.end(), kMultiplicity, knots[i].t);
    }
    values.insert(values.end(), kMultiplicity, range.high());
    const std::optional<bs3_curve> fit = bs3_curve::make(kDegree, poles, {}, values);
    require(fit.has_value(), error::kUnsupported);
    return *fit;
}

}  // namespace VEK::ops
