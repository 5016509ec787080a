/*
 * Picks parameters on a curve by splitting, again and again, the chord that strays farthest from
 * it. Chords wait in a queue with the largest sag on top, and each split adds one point, until the
 * top one is within tolerance or the points are used up.
 */
#include "platform/vek/ops/curves/polyline.h"

#include <algorithm>
#include <queue>

#include "platform/vek/math/outcome.h"

namespace VEK::ops {
namespace {

struct Chord {
    Chord(const curve& path, const interval& over) : range(over) {
        const position start = path.evaluate(range.low());
        const vector step = path.evaluate(range.high()) - start;
        // An S-shaped piece can cross its chord in the middle, so the quarters are measured too.
        for (const double share : {0.25, 0.5, 0.75}) {
            const vector offset = path.evaluate(range.interpolate(share)) - start;
            // A closed piece has no chord direction to project on, so its sag is its distance from
            // the start.
            const double along =
                step.is_zero(resmch) ? 0 : std::clamp(dot(offset, step) / step.len_sq(), 0.0, 1.0);
            sag = std::max(sag, (offset - step * along).len());
        }
    }

    bool operator<(const Chord& other) const { return sag < other.sag; }

    interval range;
    double sag = 0;
};

}  // namespace

std::vector<double> polyline_params(const curve& path, double from, double to, double tolerance,
                                    int max_points) {
    const interval range(from, to);
    require(range.bounded() && max_points > 0);
    if (max_points == 1 || from == to) return {from};
    std::vector<double> params = path.breaks(range);
    // With more breaks than points allowed, only the ends stay, and the loop spends the rest where
    // the sag is largest.
    if (std::ssize(params) > max_points) params = {range.low(), range.high()};
    std::priority_queue<Chord> chords;
    for (std::size_t i = 1; i < params.size(); ++i) chords.emplace(path, interval(params[i - 1], params[i]));
    while (std::ssize(params) < max_points && chords.top().sag > std::max(tolerance, resabs)) {
        const interval worst = chords.top().range;
        chords.pop();
        params.push_back(worst.mid());
        chords.emplace(path, interval(worst.low(), worst.mid()));
        chords.emplace(path, interval(worst.mid(), worst.high()));
    }
    std::ranges::sort(params);
    if (to < from) std::ranges::reverse(params);
    return params;
}

}  // namespace VEK::ops
