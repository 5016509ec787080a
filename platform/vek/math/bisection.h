#pragma once

// Where a condition on a parameter stops holding. It is asked only between the ends of a `Crossover`.
namespace VEK {

/// A parameter at which a condition holds and one at which it does not, in either order.
struct Crossover {
    double holding;
    double failing;

    double middle() const { return (holding + failing) / 2; }

    template <class Condition>
    void halve(const Condition& condition) {
        const double at = middle();
        (condition(at) ? holding : failing) = at;
    }
};

/// `crossover`, halved `halvings` times.
template <class Condition>
Crossover bisect(Crossover crossover, int halvings, const Condition& condition) {
    for (int i = 0; i < halvings; ++i) crossover.halve(condition);
    return crossover;
}

/// An ascending `crossover`, halved until it is no wider than `width`.
template <class Condition>
Crossover bisect_to_width(Crossover crossover, double width, const Condition& condition) {
    while (crossover.failing - crossover.holding > width) crossover.halve(condition);
    return crossover;
}

}  // namespace VEK
