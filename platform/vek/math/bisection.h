#pragma once

// Where a condition on a parameter stops holding. It is asked only between the ends of the bracket.
namespace VEK {

/// A parameter at which a condition holds and one at which it does not, in either order.
struct Bracket {
    double holding;
    double failing;

    double middle() const { return (holding + failing) / 2; }

    template <class Condition>
    void halve(const Condition& condition) {
        const double at = middle();
        (condition(at) ? holding : failing) = at;
    }
};

/// `bracket`, halved `halvings` times.
template <class Condition>
Bracket bisect(Bracket bracket, int halvings, const Condition& condition) {
    for (int i = 0; i < halvings; ++i) bracket.halve(condition);
    return bracket;
}

/// An ascending `bracket`, halved until it is no wider than `width`.
template <class Condition>
Bracket bisect_to_width(Bracket bracket, double width, const Condition& condition) {
    while (bracket.failing - bracket.holding > width) bracket.halve(condition);
    return bracket;
}

}  // namespace VEK
