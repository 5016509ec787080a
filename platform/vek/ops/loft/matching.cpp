/*
 * Decides which part of each section belongs to which part of the others. Open sections are first
 * turned to run the same way; then rows are gathered, each holding one place per section, from the
 * ties and from the start and end. Between neighbouring rows the corners of the sections are
 * paired up, which cuts all sections into the same number of stretches. Places run from 0 to 1
 * along a strand, and on closed sections they may pass 1, so that they keep ascending across the
 * seam.
 */
#include "platform/vek/ops/loft/matching.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "platform/vek/model/loftDefinition.h"

namespace VEK::ops::loft {
namespace {

/// Places on a strand that are closer than this are one.
constexpr double kSamePlace = 1e-7;
constexpr int kSamples = 48;

/// A place on each section.
using Row = std::vector<double>;

/// Where the `wanted` fractions fall when each of the `own`, of which there are no more, takes the place of
/// one of them, in order and as near as can be.
std::vector<double> fitted_to(const std::vector<double>& wanted, const std::vector<double>& own) {
    // `cost[i][j]` is the least total shift for placing the first i of `own` among the first j of
    // `wanted`. Entries with j < i stay infinite, since each needs a partner of its own.
    std::vector cost(own.size() + 1, std::vector(wanted.size() + 1, std::numeric_limits<double>::infinity()));
    std::ranges::fill(cost[0], 0);
    for (std::size_t i = 1; i <= own.size(); ++i) {
        for (std::size_t j = i; j <= wanted.size(); ++j)
            cost[i][j] = std::min(cost[i][j - 1], cost[i - 1][j - 1] + std::abs(own[i - 1] - wanted[j - 1]));
    }
    std::vector<std::pair<double, double>> pairs{{1, 1}};
    // Walks back from the full problem. The cost falls at j only if `wanted[j - 1]` was used, so
    // that one is the partner. With wanted 0.25, 0.5, 0.75 and own 0.6, the costs are 0.35, 0.1,
    // 0.1 and the pair is 0.5 with 0.6.
    for (std::size_t i = own.size(), j = wanted.size(); i > 0; --j) {
        if (cost[i][j] < cost[i][j - 1]) pairs.emplace_back(wanted[j - 1], own[--i]);
    }
    pairs.emplace_back(0, 0);

    std::vector<double> result;
    // Fractions without a partner are spread evenly between the pairs around them: in the example
    // 0.25 becomes 0.3 and 0.75 becomes 0.8. The pairs descend, and each fraction must lie below
    // 1, or `below - 1` would step before the first pair.
    for (const double at : wanted) {
        const auto below = std::ranges::find_if(pairs, [&](const auto& pair) { return pair.first <= at; });
        const auto above = below - 1;
        result.push_back(
            std::lerp(below->second, above->second, (at - below->first) / (above->first - below->first)));
    }
    return result;
}

class Matcher {
public:
    Matcher(std::span<Strand> sections, std::span<const gp_Trsf> upright, bool merge_curves)
        : sections_(sections), upright_(upright), merge_curves_(merge_curves) {
        for (std::size_t i = 0; i < sections.size(); ++i)
            if (!sections[i].is_point()) curves_.push_back(i);
        // The first curve speaks for all, so the curves must be all open or all closed, and there
        // must be at least one.
        closed_ = sections[curves_.front()].closed();
    }

    Matching match(const std::vector<std::vector<gp_Pnt>>& ties) {
        // This may reverse strands, which changes the places on them, so it must come before any
        // row is measured.
        if (!closed_) align_open_sections(ties);
        const std::vector<Row> rows = ordered_rows(ties);
        Matching matching(sections_.size());
        for (std::size_t i = 1; i < rows.size(); ++i) add_stretches(rows[i - 1], rows[i], matching);
        return matching;
    }

private:
    gp_Pnt upright_point(std::size_t section, double at) const {
        return sections_[section].point(at).Transformed(upright_[section]);
    }

    /// The ties decide where they can, and otherwise the ends.
    void align_open_sections(const std::vector<std::vector<gp_Pnt>>& ties) {
        // Each curve is compared with the one before it, which has already been turned, so a
        // single pass brings them all into line.
        for (std::size_t k = 1; k < curves_.size(); ++k) {
            const std::size_t before = curves_[k - 1], own = curves_[k];
            std::vector<std::pair<double, double>> places;
            for (const auto& tie : ties)
                places.emplace_back(sections_[before].nearest(tie[before]), sections_[own].nearest(tie[own]));
            std::ranges::sort(places);
            const auto is_end = [](double at) { return at < kSamePlace || at > 1 - kSamePlace; };
            const auto gap = [&](double a, double b) {
                return upright_point(before, a).Distance(upright_point(own, b));
            };
            // Without helpful ties, a section is reversed if joining the ends crosswise is shorter
            // than joining them straight.
            bool opposed = gap(0, 1) + gap(1, 0) < gap(0, 0) + gap(1, 1);
            // Two ties at different places settle the direction: places (0.2, 0.9) and (0.7, 0.3)
            // ascend on one section and descend on the other, so it is reversed. A single tie
            // helps only if it joins two ends, as (0, 1) does, which also means opposed.
            if (places.size() > 1 && places.front().first < places.back().first - kSamePlace) {
                opposed = places.back().second < places.front().second;
            } else if (!places.empty() && is_end(places[0].first) && is_end(places[0].second)) {
                opposed = std::abs(places[0].first - places[0].second) > 0.5;
            }
            if (opposed) sections_[own].reverse();
        }
    }

    /// The start on section `own` from which it follows `other`, started at `start`, most closely.
    double untwisted_start(std::size_t other, double start, std::size_t own) const {
        const gp_Pnt centre = sections_[other].centre().Transformed(upright_[other]);
        const gp_Pnt own_centre = sections_[own].centre().Transformed(upright_[own]);
        std::vector<gp_Vec> spokes;
        for (int i = 0; i < kSamples; ++i)
            spokes.emplace_back(centre, upright_point(other, start + 1.0 * i / kSamples));
        // Adds up the dot products of matching spokes from the two centres. The sum is largest
        // where the spokes point the same way, and so where the surface twists least.
        const auto likeness = [&](double from) {
            double sum = 0;
            for (int i = 0; i < kSamples; ++i)
                sum += spokes[i].Dot(gp_Vec(own_centre, upright_point(own, from + 1.0 * i / kSamples)));
            return sum;
        };
        const auto best_of = [&](const std::vector<double>& starts) {
            std::vector<double> scores;
            for (const double from : starts) scores.push_back(likeness(from));
            return starts[std::ranges::max_element(scores) - scores.begin()];
        };
        // A section with corners must start at one of them, so no finer search is made.
        if (const auto corners = sections_[own].corners(merge_curves_); !corners.empty())
            return best_of(corners);

        std::vector<double> starts;
        for (int i = 0; i < kSamples; ++i) starts.push_back(1.0 * i / kSamples);
        // Halving on the slope finds the peak to full precision, which two circles need to give a cone.
        constexpr double kSlopeStep = 1e-3;
        // The best of the even samples lies near the peak. Each step moves towards the higher side
        // and is then halved, so the start shifts by less than 1/48 in all.
        double best = best_of(starts);
        for (double step = 0.5 / kSamples; step > resmch / 100; step /= 2)
            best += likeness(best + kSlopeStep) > likeness(best - kSlopeStep) ? step : -step;
        return std::abs(best) < kSamePlace ? 0 : best;
    }

    /// Starts from the section with the fewest corners, each of which has a partner on all others.
    Row untwisted_row() const {
        // Smooth sections rank last because they can start anywhere. As the seed, one would impose
        // an arbitrary start on sections that have to start at a corner.
        const auto rank = [&](std::size_t section) {
            const std::size_t count = sections_[section].corners(merge_curves_).size();
            return count == 0 ? std::numeric_limits<std::size_t>::max() : count;
        };
        const auto seed = std::ranges::min_element(curves_, {}, rank);
        Row row(sections_.size());
        if (const auto corners = sections_[*seed].corners(merge_curves_); !corners.empty())
            row[*seed] = corners[0];
        // Spreads outwards from the seed, first forwards and then backwards, so that each curve is
        // fitted to a neighbour whose start is already known. Points keep 0.
        for (auto at = seed + 1; at != curves_.end(); ++at)
            row[*at] = untwisted_start(at[-1], row[at[-1]], *at);
        for (auto at = seed; at != curves_.begin(); --at)
            row[at[-1]] = untwisted_start(*at, row[*at], at[-1]);
        return row;
    }

    /// The places of the ties, ascending from where the sections start to where they end.
    std::vector<Row> ordered_rows(const std::vector<std::vector<gp_Pnt>>& ties) const {
        std::vector<Row> rows;
        for (const auto& tie : ties) {
            Row& row = rows.emplace_back();
            for (std::size_t i = 0; i < sections_.size(); ++i) {
                row.push_back(sections_[i].nearest(tie[i]));
                // A tie has to lie on each section within the tolerance; its nearest place is not
                // accepted from further off.
                require(sections_[i].point(row[i]).Distance(tie[i]) < resfit, error::kBadMapping);
            }
        }
        // Open sections start at 0. Closed ones start at the first tie if there is one, and
        // otherwise where they twist least.
        const Row first = !closed_ ? Row(sections_.size()) : rows.empty() ? untwisted_row() : rows.front();
        Row last = first;
        // Moves places that lie behind the start on by one turn. With a start at 0.8 a tie at 0.3
        // becomes 1.3, between the start and the end at 1.8. The tolerance keeps a tie at the
        // start from jumping to the end.
        for (const std::size_t i : curves_) {
            last[i] += 1;
            for (Row& row : rows)
                if (row[i] < first[i] - kSamePlace) row[i] += 1;
        }
        rows.push_back(first);
        rows.push_back(last);
        // Rows that ascend together on all sections are put in order by their sums. Ties that
        // cross cannot be ordered on all sections at once, and add_stretches() rejects them.
        std::ranges::sort(rows, {},
                          [](const Row& row) { return std::accumulate(row.begin(), row.end(), 0.0); });
        const auto same = [&](const Row& a, const Row& b) {
            return std::ranges::all_of(curves_,
                                       [&](std::size_t i) { return std::abs(a[i] - b[i]) < kSamePlace; });
        };
        // A tie at the start or the end coincides with the row added there, and without this would
        // yield a band without length on every curve. Points are not compared.
        rows.erase(std::unique(rows.begin(), rows.end(), same), rows.end());
        return rows;
    }

    void add_stretches(const Row& from, const Row& to, Matching& matching) const {
        std::vector<std::vector<double>> corners(sections_.size());
        for (const std::size_t i : curves_) {
            // Rows may meet on one section, which gives a stretch without length, but may not run
            // backwards.
            require(to[i] > from[i] - kSamePlace, error::kBadMapping);
            for (double at : sections_[i].corners(merge_curves_)) {
                // Shifts the corner by whole turns to the first place at or after `from`: with
                // `from` at 0.8 a corner at 0.1 becomes 1.1. If `to` is 1.8, its fraction is 0.3.
                if (closed_) at -= std::floor(at - from[i]);
                // Corners on the rows themselves are left out, since the stretches are cut there
                // anyway. This also keeps the division away from a zero length.
                if (at > from[i] + kSamePlace && at < to[i] - kSamePlace)
                    corners[i].push_back((at - from[i]) / (to[i] - from[i]));
            }
            // Shifting by turns can change the order, and fitted_to() relies on ascending
            // fractions.
            std::ranges::sort(corners[i]);
        }
        const auto& most =
            *std::ranges::max_element(corners, {}, [](const auto& each) { return each.size(); });
        // Each section, points included, gets one stretch more than the largest number of corners,
        // so stretches with the same index belong together. The section with the most corners
        // keeps its own fractions.
        for (std::size_t i = 0; i < sections_.size(); ++i) {
            std::vector<double> ends = fitted_to(most, corners[i]);
            ends.push_back(1);
            double start = from[i];
            for (const double fraction : ends) {
                const double end = std::lerp(from[i], to[i], fraction);
                matching[i].push_back({&sections_[i], std::exchange(start, end), end});
            }
        }
    }

    std::span<Strand> sections_;
    std::span<const gp_Trsf> upright_;
    bool merge_curves_;
    /// The sections that are no points.
    std::vector<std::size_t> curves_;
    bool closed_;
};

}  // namespace

// Open strands may be reversed in place. The stretches returned point into `sections`, which must
// therefore outlive them and not be moved. Each tie holds one point per section, in the order of
// the sections.
Matching match(std::span<Strand> sections, std::span<const gp_Trsf> upright,
               const std::vector<std::vector<gp_Pnt>>& ties, bool merge_curves) {
    return Matcher(sections, upright, merge_curves).match(ties);
}

}  // namespace VEK::ops::loft
