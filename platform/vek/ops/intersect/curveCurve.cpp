/*
 * Finds where two curves, or two parts of one curve, come within a tolerance of each other. Both
 * are cut into nearly flat arcs, and each pair of arcs whose boxes are near is searched from
 * several starts with `approach`. The same place is usually found more than once, so `contacts_of`
 * sorts the finds along the first curve and merges each run into one contact or the two ends of an
 * overlap. `self_intersections` takes the same path with the arcs of a single curve.
 */
#include "platform/vek/ops/intersect/curveCurve.h"

#include <algorithm>

#include "platform/vek/geometry/curves.h"
#include "platform/vek/geometry/detail/numerics.h"
#include "platform/vek/math/outcome.h"

namespace VEK::ops {
namespace {

constexpr int kArcsPerSpan = 4;
constexpr int kLeastArcs = 16;
/// Newton's method only halves its way to a touch.
constexpr int kMaxSteps = 60;
constexpr int kMaxFootSteps = 10;

/// A part of a curve so flat that it meets another such at most twice.
struct Arc {
    // Not owned: it points to the curve of the `CurvePart`, which must outlive the arc.
    const curve* path;
    interval range;
    box bounds;

    /// The parameter nearest to `point`, from a guess.
    double foot(const position& point, double t) const {
        for (int step = 0; step < kMaxFootSteps; ++step) {
            const vector tangent = path->derivative(t);
            if (tangent.is_zero(resmch)) break;
            // One step is exact on a straight line: with a derivative of length 2 and a point 6
            // ahead, t grows by 12 / 4 = 3. Clamping yields the very end of the range, which
            // `approach` later tests for by equality.
            const double next = range.clamp(t + dot(point - path->evaluate(t), tangent) / tangent.len_sq());
            const bool settled = std::abs(next - t) * tangent.len() < resmch;
            t = next;
            if (settled) break;
        }
        return t;
    }
};

std::vector<Arc> arcs_of(const CurvePart& part) {
    require(part.range.bounded());
    std::vector<double> breaks = part.path.breaks(part.range);
    if (!part.path.as<straight>()) breaks = VEK::detail::subdivided(breaks, kArcsPerSpan, kLeastArcs);
    std::vector<Arc> arcs;
    for (std::size_t i = 1; i < breaks.size(); ++i) {
        const interval range(breaks[i - 1], breaks[i]);
        const position start = part.path.evaluate(range.low());
        const position end = part.path.evaluate(range.high());
        // Estimates how far the arc strays from its chord, as the sum of the distances at one and
        // two thirds. A parabola that bulges by 1 in the middle is 8/9 off at both, so the box
        // grows by 16/9. An S shape, which crosses its chord halfway, is noticed as well.
        double sag = 0;
        for (const double share : {1.0 / 3, 2.0 / 3}) {
            sag += distance(part.path.evaluate(range.interpolate(share)), interpolate(share, start, end));
        }
        arcs.push_back({&part.path, range, box(start, end).widened(sag)});
    }
    return arcs;
}

struct Approach {
    CurveContact contact;
    double gap;
};

/// Slides along `a` from `s` to where its tangent comes nearest to that of `b`, again and again.
Approach approach(const Arc& a, const Arc& b, double s) {
    double t = b.range.mid();
    Approach best{{}, HUGE_VAL};
    for (int step = 0; step < kMaxSteps; ++step) {
        const position point = a.path->evaluate(s);
        t = b.foot(point, t);
        const vector gap = b.path->evaluate(t) - point;
        // Ends at the first step that brings no gain, so `best` holds the smallest gap so far.
        if (gap.len() >= best.gap) break;
        best = {{point, s, t}, gap.len()};

        const vector tangent = a.path->derivative(s);
        const unit_vector other = normalise(b.path->derivative(t));
        const bool at_end = t == b.range.low() || t == b.range.high();
        // Normally `b` can follow along its own tangent, so only the part of the movement across
        // it closes the gap. If the foot is stuck at an end of `b`, that end is a fixed point and
        // the whole tangent counts.
        const vector across =
            at_end && std::abs(dot(gap, other)) > resmch ? tangent : tangent - other * dot(tangent, other);
        if (across.is_zero(resnor * tangent.len())) break;
        // From (0, 0) along x towards the line y = x - 5, the gap is (2.5, -2.5) and `across` is
        // (0.5, -0.5). The step is 2.5 / 0.5 = 5, right to the crossing.
        s = a.range.clamp(s + dot(gap, across) / across.len_sq());
    }
    return best;
}

void add_approaches(const Arc& a, const Arc& b, double tolerance, std::vector<Approach>& found) {
    if (!a.bounds.overlap(b.bounds, tolerance)) return;
    // Two arcs can meet twice, and one start leads to one place at most. Starting from the ends of
    // both gives the search a way in from either side.
    for (const double end : {b.range.low(), b.range.high()}) {
        const Approach result = approach(a, b, a.foot(b.path->evaluate(end), a.range.mid()));
        if (result.gap <= tolerance) found.push_back(result);
    }
    for (const double start : {a.range.low(), a.range.high()}) {
        const Approach result = approach(a, b, start);
        if (result.gap <= tolerance) found.push_back(result);
    }
}

/// Makes one contact, or the two ends of an overlap, of each run of approaches between which the curves do
/// not part.
template <class StayTogether>
std::vector<CurveContact> contacts_of(std::vector<Approach> found, const curve& path, double tolerance,
                                      StayTogether stay_together) {
    std::ranges::stable_sort(found, {}, [](const Approach& entry) { return entry.contact.first; });
    std::vector<CurveContact> contacts;
    for (auto begin = found.begin(); begin != found.end();) {
        auto end = std::next(begin);
        while (end != found.end() && stay_together(std::prev(end)->contact, end->contact)) ++end;
        const CurveContact& last = std::prev(end)->contact;
        // Curves that only touch stay within the tolerance for a way that grows with its square root.
        if (path.length(begin->contact.first, last.first) > 10 * std::sqrt(tolerance) + 4 * tolerance) {
            // The ends of an overlap are always added as two neighbours, which callers may rely on
            // to pair them.
            contacts.push_back({begin->contact.point, begin->contact.first, begin->contact.second, true});
            contacts.push_back({last.point, last.first, last.second, true});
        } else {
            // A short run is one crossing or touch. With a tolerance of 1e-6, that is a run of up
            // to about 0.01.
            contacts.push_back(std::ranges::min_element(begin, end, {}, &Approach::gap)->contact);
        }
        begin = end;
    }
    return contacts;
}

bool is_closed(const CurvePart& part, double tolerance) {
    return is_equal(part.path.evaluate(part.range.low()), part.path.evaluate(part.range.high()), tolerance);
}

}  // namespace

std::vector<CurveContact> intersect_curves(const CurvePart& first, const CurvePart& second,
                                           double tolerance) {
    const std::vector<Arc> others = arcs_of(second);
    std::vector<Approach> found;
    for (const Arc& a : arcs_of(first)) {
        for (const Arc& b : others) add_approaches(a, b, tolerance, found);
    }
    // The whole curve could pass near a point outside the part, so the test for staying together
    // needs a copy limited to the part's range.
    const std::unique_ptr<curve> other = second.path.make_copy();
    other->limit(second.range);
    std::vector<CurveContact> contacts = contacts_of(
        std::move(found), first.path, tolerance, [&](const CurveContact& a, const CurveContact& b) {
            return std::ranges::all_of(std::array{0.3, 0.5, 0.7}, [&](double share) {
                return other->test_point_tol(first.path.evaluate(std::lerp(a.first, b.first, share)),
                                             tolerance);
            });
        });
    // A closed curve passes its seam twice.
    if (contacts.size() > 1 && !contacts.back().bounds_overlap && is_closed(first, tolerance) &&
        first.path.length(contacts.back().first, first.range.high()) +
                first.path.length(first.range.low(), contacts.front().first) <
            std::max(resfit, 2 * tolerance)) {
        // The last contact is the first one again, seen from the other end of the range.
        contacts.pop_back();
    }
    return contacts;
}

std::vector<CurveContact> self_intersections(const CurvePart& part, double tolerance) {
    if (!part.path.as<intcurve>()) return {};
    const std::vector<Arc> arcs = arcs_of(part);
    std::vector<Approach> found;
    for (std::size_t i = 0; i < arcs.size(); ++i) {
        // Neighbouring arcs share an end and would always meet there, so each arc is compared from
        // the next but one onwards.
        for (std::size_t j = i + 2; j < arcs.size(); ++j) add_approaches(arcs[i], arcs[j], tolerance, found);
    }
    const bool closed = is_closed(part, tolerance);
    const double length = part.path.length(part.range.low(), part.range.high());
    std::erase_if(found, [&](const Approach& entry) {
        const double between = part.path.length(entry.contact.first, entry.contact.second);
        // Drops finds where the curve merely is close to itself along its own way. On a closed
        // curve the shorter way round counts: for a length of 10, the parameters at the two ends
        // are 10 apart one way and 0 the other, so the seam is no contact.
        return (closed ? std::min(between, length - between) : between) < resfit + 2 * tolerance;
    });
    return contacts_of(
        std::move(found), part.path, tolerance,
        [&](const CurveContact& a, const CurveContact& b) { return is_equal(a.point, b.point, resfit); });
}

}  // namespace VEK::ops
