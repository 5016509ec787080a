/*
 * Divides a range so that each part needs about one step by the caller's measure. It probes the
 * range evenly, then moves the points a few times to share the measured steps equally, and returns
 * once every part passes. Parts that still fail are halved down to a fixed depth.
 */
#include "platform/vek/ops/facet/division.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "platform/vek/math/outcome.h"

namespace VEK::ops::facet {
namespace {

using Steps = std::function<double(double, double)>;

constexpr int kSpreadings = 3;
/// Halving ends here, for no division smooths a kink.
constexpr int kMostHalvings = 10;

std::vector<double> steps_of(const std::vector<double>& ends, const Steps& steps) {
    std::vector<double> each(ends.size() - 1);
    for (std::size_t i = 0; i < each.size(); ++i) each[i] = steps(ends[i], ends[i + 1]);
    return each;
}

/// At least `least` parts that share the steps of the given ones equally.
std::vector<double> spread(const std::vector<double>& ends, const std::vector<double>& steps, int least) {
    const double total = std::accumulate(steps.begin(), steps.end(), 0.0);
    // Limits the total before it is converted to an integer.
    require(total < kMostNodes, error::kUnsupported);
    const int count = std::max(least, static_cast<int>(std::ceil(total - 1e-6)));
    std::vector<double> result = {ends.front()};
    std::size_t part = 0;
    double before = 0;
    for (int i = 1; i < count; ++i) {
        // Walks to the part in which the wanted share of steps falls. Ends 0, 1, 2 with steps 1
        // and 3 give 0, 1, 1.33, 1.67, 2.
        const double wanted = total * i / count;
        while (part + 1 < steps.size() && before + steps[part] < wanted) before += steps[part++];
        result.push_back(std::lerp(ends[part], ends[part + 1], (wanted - before) / steps[part]));
    }
    result.push_back(ends.back());
    return result;
}

void halve(double to, const Steps& steps, int halvings, std::vector<double>& ends) {
    const double from = ends.back();
    if (halvings == 0 || is_one_step(steps(from, to))) return ends.push_back(to);
    // The left half goes first, because the second call starts from the last end pushed.
    halve(std::midpoint(from, to), steps, halvings - 1, ends);
    halve(to, steps, halvings - 1, ends);
}

}  // namespace

double SideLimits::steps(double side_deviation, double side_angle, double side_length) const {
    // Deviation shrinks with the square of the step, so four times the limit needs only two steps.
    return std::max({std::sqrt(side_deviation / deviation), side_angle / angle, side_length / length});
}

SideLimits& SideLimits::operator&=(const SideLimits& other) {
    return *this = {std::min(deviation, other.deviation), std::min(angle, other.angle),
                    std::min(length, other.length)};
}

std::vector<double> divide(const interval& range, int probes, const Steps& steps) {
    std::vector<double> ends;
    for (int i = 0; i <= probes; ++i) ends.push_back(std::lerp(range.low(), range.high(), 1.0 * i / probes));
    std::vector<double> each = steps_of(ends, steps);
    for (int round = 0; round < kSpreadings; ++round) {
        // The first round may use fewer parts than there were probes; later rounds add at least
        // one.
        ends = spread(ends, each, round == 0 ? 1 : static_cast<int>(each.size()) + 1);
        each = steps_of(ends, steps);
        if (std::ranges::all_of(each, is_one_step)) return ends;
    }
    std::vector<double> halved = {ends.front()};
    for (std::size_t i = 1; i < ends.size(); ++i) halve(ends[i], steps, kMostHalvings, halved);
    return halved;
}

}  // namespace VEK::ops::facet
