/*
 * Builds formulas as trees of shared nodes and computes their value with two derivatives in one
 * pass, by the sum, product and chain rules. The factories reduce negation, subtraction, division
 * and powers to a few node kinds, and give functions their derivatives and, where the domain is
 * limited, a margin and a status to report outside it. check() runs three searches in a fixed
 * order: samples without a value, domain borders between samples, then samples without a
 * derivative. The later two rely on the first having found nothing.
 */
#include "platform/vek/geometry/equation.h"

#include <cmath>
#include <numbers>

#include "platform/vek/math/bisection.h"

namespace VEK {

/// A function of one argument `x`, perhaps with a fixed parameter `p`.
struct equation::Function {
    jet (*at)(double x, double p);
    /// How far `x` lies inside the domain, negative outside it; null where that is all numbers.
    double (*margin)(double x) = nullptr;
    status outside = status::kOk;
    /// The lowest order that fails on the border of the domain.
    int failing_order = 0;
};

struct equation::Node {
    enum Kind { kConstant, kVariable, kSum, kProduct, kFunction };

    Kind kind;
    double number = 0;  ///< A constant's value, or a function's parameter.
    equation first = {};
    equation second = {};
    Function function = {};
    // Must stay below the operands, since members are initialised in order of declaration and this
    // one reads them.
    bool varies =
        kind == kVariable || (first.node_ && first.node_->varies) || (second.node_ && second.node_->varies);

    status evaluate(double t, jet& result) const;
    std::optional<check_info> find_border(const interval& range) const;
};

namespace {

using jet = equation::jet;
using status = equation::status;

constexpr int kSamples = 1024;
constexpr int kRefinements = 80;
/// A margin touches zero where it falls to this share of what it is one sample away.
constexpr double kTouching = 1e-9;

// Indices past the ends are clamped, so callers may ask for the neighbours of the first and last
// sample.
double sample(const interval& range, int index) {
    return range.interpolate(static_cast<double>(std::clamp(index, 0, kSamples)) / kSamples);
}

double above_zero(double x) { return x; }
double off_zero(double x) { return std::abs(x); }
double within_one(double x) { return 1 - std::abs(x); }

jet power(double x, double p) {
    // A zero factor must win over an infinite power: for x = 0 and p = 1 the second derivative
    // would be 0 * infinity, which is NaN.
    const auto term = [x](double factor, double exponent) {
        return factor == 0 ? 0 : factor * std::pow(x, exponent);
    };
    return {std::pow(x, p), term(p, p - 1), term(p * (p - 1), p - 2)};
}

jet logarithm(double x, double base) {
    const double unit = std::log(base);
    return {std::log(x) / unit, 1 / (x * unit), -1 / (x * x * unit)};
}

/// The jet of an inverse circular or hyperbolic function whose derivative is `sign / sqrt(constant + square *
/// x^2)`.
jet inverse(double value, double x, double sign, double constant, double square) {
    // For asin (1, 1, -1) at x = 0.6 the radicand is 0.64, the slope 1.25 and the second
    // derivative 0.6 * 1.25 / 0.64, about 1.17. At x = 1 the radicand is 0 and both derivatives
    // are infinite, which find_missing_derivative() takes as missing.
    const double radicand = constant + square * x * x;
    const double slope = sign / std::sqrt(radicand);
    return {value, slope, -square * x * slope / radicand};
}

/// Where `f` is least. A golden-section search finds the tip of a kink to the last bits, which no parabola
/// does.
template <class F>
double least_between(double low, double high, F f) {
    for (int step = 0; step < kRefinements; ++step) {
        const double inner = (high - low) / std::numbers::phi;
        const double left = high - inner;
        const double right = low + inner;
        // With a single dip in the interval, the lower probe tells which end part cannot hold it,
        // and that part is cut off.
        if (f(left) < f(right)) {
            high = right;
        } else {
            low = left;
        }
    }
    return (low + high) / 2;
}

/// The failing parameter that lies nearest to `good`, on the way from `bad`.
template <class Fails>
double last_failing(double bad, double good, Fails fails) {
    return bisect({bad, good}, kRefinements, fails).holding;
}

std::optional<equation::check_info> find_missing_values(const equation& formula, const interval& range) {
    const auto status_at = [&](double t) {
        double value;
        return formula.evaluate(t, value);
    };
    const auto fails = [&](double t) { return status_at(t) != status::kOk; };
    for (int first = 0; first <= kSamples; ++first) {
        if (!fails(sample(range, first))) continue;
        int last = first;
        while (last < kSamples && fails(sample(range, last + 1))) ++last;
        // The status is that of the run's first sample. At an end of the range the clamped
        // neighbour equals the sample itself, so the border stays there.
        return equation::check_info{status_at(sample(range, first)),
                                    0,
                                    {last_failing(sample(range, first), sample(range, first - 1), fails),
                                     last_failing(sample(range, last), sample(range, last + 1), fails)}};
    }
    return {};
}

std::optional<equation::check_info> find_missing_derivative(const equation& formula, const interval& range) {
    for (int index = 0; index <= kSamples; ++index) {
        const double t = sample(range, index);
        jet values{};
        // The status is not looked at: check() gets here only when every sample has a value, and a
        // missing derivative shows as a non-finite number, not as a failure.
        formula.evaluate(t, values);
        for (const int order : {1, 2}) {
            if (!std::isfinite(values[order]))
                return equation::check_info{status::kNoDerivative, order, {t, t}};
        }
    }
    return {};
}

}  // namespace

status equation::Node::evaluate(double t, jet& result) const {
    jet a{}, b{};
    for (const auto& [operand, values] : {std::pair{&first, &a}, {&second, &b}}) {
        // Leaves have empty operands, which count as successful and leave zeros in the jet.
        const status found = operand->node_ ? operand->node_->evaluate(t, *values) : status::kOk;
        if (found != status::kOk) return found;
    }
    switch (kind) {
        case kConstant:
            result = {number, 0, 0};
            break;
        case kVariable:
            result = {t, 1, 0};
            break;
        case kSum:
            result = {a[0] + b[0], a[1] + b[1], a[2] + b[2]};
            break;
        case kProduct:
            result = {a[0] * b[0], a[1] * b[0] + a[0] * b[1], a[2] * b[0] + 2 * a[1] * b[1] + a[0] * b[2]};
            break;
        case kFunction: {
            const double margin = function.margin ? function.margin(a[0]) : 1;
            // On the border itself the value may exist, as sqrt(0) does, while a derivative is
            // infinite.
            if (margin < 0 || (margin == 0 && function.failing_order == 0)) return function.outside;
            const jet f = function.at(a[0], number);
            // For sqrt(t * t) at t = 3, a is {9, 6, 2} and f is {3, 1/6, -1/108}, which gives {3,
            // 1, 0}. Without the `varies` case, a constant sqrt(0) would multiply an infinite
            // slope by 0 and get NaN.
            result = varies ? jet{f[0], f[1] * a[1], f[2] * a[1] * a[1] + f[1] * a[2]} : jet{f[0], 0, 0};
        }
    }
    return std::isfinite(result[0]) ? status::kOk : status::kNotFinite;
}

/// Where an argument reaches the border of its function's domain; the innermost function comes first.
std::optional<equation::check_info> equation::Node::find_border(const interval& range) const {
    for (const equation* operand : {&first, &second}) {
        if (auto found = operand->node_ ? operand->node_->find_border(range) : std::nullopt) return found;
    }
    if (!varies || !function.margin) return {};
    const auto margin = [&](double t) {
        double x = 0;
        first.evaluate(t, x);
        return function.margin(x);
    };
    for (int index = 0; index <= kSamples; ++index) {
        const double before = margin(sample(range, index - 1));
        const double here = margin(sample(range, index));
        const double after = margin(sample(range, index + 1));
        // Only a local minimum among the samples can hide a touch between them; a flat stretch is
        // passed over.
        if (here > before || here > after || (before == after && before == here)) continue;
        const double t = least_between(sample(range, index - 1), sample(range, index + 1), margin);
        // The slack scales with the margin nearby: for 1 / (t - 1/3) over [0, 1] the neighbours
        // are about 1e-3 from the pole, so the slack is about 1e-12.
        const double slack = kTouching * std::max(before, after);
        if (margin(t) > slack) continue;
        if (function.failing_order == 0 || margin(t) < -slack) return check_info{function.outside, 0, {t, t}};
        // An order of 3, as for t^2.5, leaves the value and both derivatives intact, so the search
        // goes on.
        if (function.failing_order < std::ssize(jet()))
            return check_info{status::kNoDerivative, function.failing_order, {t, t}};
    }
    return {};
}

equation::equation(Node node) {
    // A missing operand leaves node_ null; this is how emptiness spreads up through a formula.
    const bool needs_second = node.kind == Node::kSum || node.kind == Node::kProduct;
    const bool needs_first = needs_second || node.kind == Node::kFunction;
    if ((!needs_first || node.first.node_) && (!needs_second || node.second.node_))
        node_ = std::make_shared<Node>(std::move(node));
}

equation::equation(double constant) : equation(Node{Node::kConstant, constant}) {}

equation equation::var() { return equation(Node{Node::kVariable}); }

equation equation::apply(const Function& function, const equation& argument, double parameter) {
    return equation(Node{Node::kFunction, parameter, argument, {}, function});
}

equation equation::add(const equation& a, const equation& b) { return equation(Node{Node::kSum, 0, a, b}); }

equation equation::multiply(const equation& a, const equation& b) {
    return equation(Node{Node::kProduct, 0, a, b});
}

equation equation::negate(const equation& a) { return multiply(equation(-1.0), a); }

equation equation::subtract(const equation& a, const equation& b) { return add(a, negate(b)); }

equation equation::divide(const equation& a, const equation& b) {
    // A zero divisor is reported by the power -1, whose margin is the distance from zero.
    return multiply(a, pow(b, equation(-1.0)));
}

equation equation::pow(const equation& base, const equation& exponent) {
    double p = 0;
    // A constant exponent has the same value at any t, so 0 serves. An empty one fails here,
    // before node_ is read.
    if (exponent.evaluate(0, p) != status::kOk || exponent.node_->varies) {
        // The logarithm carries the power's own status, so a base that is not positive is not
        // reported as a bad logarithm.
        return exp(multiply(exponent,
                            apply({logarithm, above_zero, status::kPowerUndefined}, base, std::numbers::e)));
    }
    if (p == std::trunc(p))
        return apply({power, p < 0 ? off_zero : nullptr, status::kDivisionByZero}, base, p);
    // Each derivative lowers the exponent by one, and the first to make it negative fails at 0: p
    // = 0.5 gives 1, 1.5 gives 2, 2.5 gives 3, and -0.5 gives 0, the value itself.
    const int failing_order = static_cast<int>(std::clamp<double>(std::ceil(p), 0, std::ssize(jet())));
    return apply({power, above_zero, status::kPowerUndefined, failing_order}, base, p);
}

equation equation::sqrt(const equation& a) {
    return apply({power, above_zero, status::kRootOfNegative, 1}, a, 0.5);
}

equation equation::exp(const equation& a) {
    return apply({[](double x, double) { return jet{std::exp(x), std::exp(x), std::exp(x)}; }}, a);
}

equation equation::ln(const equation& a) { return log(a, std::numbers::e); }

equation equation::log(const equation& a, double base) {
    return apply({logarithm, above_zero, status::kLogarithmOfNonPositive}, a, base);
}

equation equation::sin(const equation& a) {
    return apply({[](double x, double) { return jet{std::sin(x), std::cos(x), -std::sin(x)}; }}, a);
}

equation equation::cos(const equation& a) {
    return apply({[](double x, double) { return jet{std::cos(x), -std::sin(x), -std::cos(x)}; }}, a);
}

equation equation::tan(const equation& a) {
    const auto at = [](double x, double) {
        const double y = std::tan(x);
        return jet{y, 1 + y * y, 2 * y * (1 + y * y)};
    };
    // In doubles the cosine of pi/2 is about 6e-17, not 0, so evaluate() can return a huge value
    // at a pole; find_border() catches it through its slack.
    return apply({at, [](double x) { return std::abs(std::cos(x)); }, status::kPoleOfTangent}, a);
}

equation equation::asin(const equation& a) {
    const auto at = [](double x, double) { return inverse(std::asin(x), x, 1, 1, -1); };
    return apply({at, within_one, status::kSineOutOfRange, 1}, a);
}

equation equation::acos(const equation& a) {
    const auto at = [](double x, double) { return inverse(std::acos(x), x, -1, 1, -1); };
    return apply({at, within_one, status::kSineOutOfRange, 1}, a);
}

equation equation::atan(const equation& a) {
    const auto at = [](double x, double) {
        const double slope = 1 / (1 + x * x);
        return jet{std::atan(x), slope, -2 * x * slope * slope};
    };
    return apply({at}, a);
}

equation equation::sinh(const equation& a) {
    return apply({[](double x, double) { return jet{std::sinh(x), std::cosh(x), std::sinh(x)}; }}, a);
}

equation equation::cosh(const equation& a) {
    return apply({[](double x, double) { return jet{std::cosh(x), std::sinh(x), std::cosh(x)}; }}, a);
}

equation equation::tanh(const equation& a) {
    const auto at = [](double x, double) {
        const double y = std::tanh(x);
        return jet{y, 1 - y * y, -2 * y * (1 - y * y)};
    };
    return apply({at}, a);
}

equation equation::asinh(const equation& a) {
    return apply({[](double x, double) { return inverse(std::asinh(x), x, 1, 1, 1); }}, a);
}

equation equation::acosh(const equation& a) {
    const auto at = [](double x, double) { return inverse(std::acosh(x), x, 1, -1, 1); };
    return apply({at, [](double x) { return x - 1; }, status::kAcoshOutOfRange, 1}, a);
}

equation equation::atanh(const equation& a) {
    const auto at = [](double x, double) {
        const double slope = 1 / (1 - x * x);
        return jet{std::atanh(x), slope, 2 * x * slope * slope};
    };
    // The failing order stays 0 because atanh has no finite value at -1 and 1, unlike asin.
    return apply({at, within_one, status::kAtanhOutOfRange}, a);
}

status equation::evaluate(double t, jet& values) const {
    jet result{};
    const status found = node_ ? node_->evaluate(t, result) : status::kEmpty;
    if (found == status::kOk) values = result;
    return found;
}

status equation::evaluate(double t, double& value) const {
    // Seeded with the caller's value, so that writing it back after a failure changes nothing.
    jet values{value};
    const status found = evaluate(t, values);
    value = values[0];
    return found;
}

std::optional<equation::check_info> equation::check(const interval& range) const {
    // An empty formula fails at the first sample, so node_ is not null below.
    if (auto found = find_missing_values(*this, range)) return found;
    if (auto found = node_->find_border(range)) return found;
    return find_missing_derivative(*this, range);
}

}  // namespace VEK
