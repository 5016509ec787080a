#pragma once

#include <array>
#include <memory>
#include <optional>

#include "platform/vek/math/interval.h"

namespace VEK {

/// A formula of one variable, as an immutable tree that copies share. Anything made of an empty one is empty.
class equation {
public:
    /// Hosts compare the numbers.
    enum class status {
        kOk = 0,
        kDivisionByZero = 1,
        kRootOfNegative = 2,
        kLogarithmOfNonPositive = 3,
        kPowerUndefined = 4,
        /// Of `asin` and `acos`.
        kSineOutOfRange = 5,
        kAcoshOutOfRange = 6,
        kAtanhOutOfRange = 7,
        kPoleOfTangent = 8,
        kNotFinite = 9,
        kNoDerivative = 10,
        kEmpty = 12,
    };

    /// The value, and the first two derivatives.
    using jet = std::array<double, 3>;

    /// Where a formula is unusable.
    struct check_info {
        status failure;
        /// The order of the derivative that fails; 0 for the value.
        int deriv = 0;
        interval range;
    };

    equation() = default;
    explicit equation(double constant);
    static equation var();

    static equation negate(const equation& a);
    static equation add(const equation& a, const equation& b);
    static equation subtract(const equation& a, const equation& b);
    static equation multiply(const equation& a, const equation& b);
    static equation divide(const equation& a, const equation& b);
    /// The base can be negative only under a constant, whole exponent.
    static equation pow(const equation& base, const equation& exponent);
    static equation sqrt(const equation& a);
    static equation exp(const equation& a);
    static equation ln(const equation& a);
    static equation log(const equation& a, double base);
    static equation sin(const equation& a);
    static equation cos(const equation& a);
    static equation tan(const equation& a);
    static equation asin(const equation& a);
    static equation acos(const equation& a);
    static equation atan(const equation& a);
    static equation sinh(const equation& a);
    static equation cosh(const equation& a);
    static equation tanh(const equation& a);
    static equation asinh(const equation& a);
    static equation acosh(const equation& a);
    static equation atanh(const equation& a);

    /// The output is written on success only. A derivative that does not exist is not finite, and no failure.
    status evaluate(double t, double& value) const;
    status evaluate(double t, jet& values) const;

    /// The first fault over a finite range: no value, or no first or second derivative. It also finds the
    /// poles and kinks that lie between the points which it samples.
    std::optional<check_info> check(const interval& range) const;

private:
    struct Function;
    struct Node;

    explicit equation(Node node);
    static equation apply(const Function& function, const equation& argument, double parameter = 0);

    std::shared_ptr<const Node> node_;
};

}  // namespace VEK
