/*
 * Turns sizes given at fractions of a chain into a function of the fraction. The constructor sorts
 * and thins the stations, then fits second derivatives, which stay zero for a linear or constant
 * law, so one cubic formula serves every transition. The search for kinks samples that same
 * function, and so also finds those where a level stretch outside the stations begins.
 */
#include "platform/vek/ops/blend/sizeLaw.h"

#include <algorithm>
#include <cmath>

#include "platform/vek/math/constants.h"
#include "platform/vek/math/outcome.h"

namespace VEK::ops {
namespace {

constexpr double kSameFraction = 1e-7;

bool same_size(const SizeLaw::Station& a, const SizeLaw::Station& b) {
    return std::abs(a.size - b.size) < resabs;
}

}  // namespace

SizeLaw::SizeLaw(std::vector<Station> stations, Transition transition) : m_transition(transition) {
    require(!stations.empty());
    for (const Station& station : stations) {
        require(std::isfinite(station.fraction) && std::isfinite(station.size));
    }
    // Stable, so that of several stations at one place the first given is kept.
    std::ranges::stable_sort(stations, {}, &Station::fraction);
    for (const Station& station : stations) {
        if (m_stations.empty() || station.fraction - m_stations.back().fraction > kSameFraction) {
            m_stations.push_back(station);
        } else {
            require(same_size(station, m_stations.back()));
        }
    }
    // One station left is what marks the law as constant. Sizes are compared with the first, not
    // the neighbour, so many tiny steps that add up are kept.
    if (std::ranges::all_of(m_stations, [&](const Station& s) { return same_size(s, m_stations[0]); })) {
        m_stations.resize(1);
    }
    m_bends.assign(m_stations.size(), 0.0);
    if (!is_constant() && transition != Transition::Linear) fit_bends();
}

/// Solves the tridiagonal system of a cubic spline.
void SizeLaw::fit_bends() {
    const std::size_t count = m_stations.size();
    std::vector<double> upper(count, 0.0);
    double slope_before = 0.0;
    double before = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        const bool last = i + 1 == count;
        const double after = last ? 0.0 : m_stations[i + 1].fraction - m_stations[i].fraction;
        const double slope = last ? 0.0 : (m_stations[i + 1].size - m_stations[i].size) / after;
        // A plain spline skips its end rows, which leaves the second derivative zero there. An
        // eased one solves them with a slope of zero outside: sizes 1 at 0 and 3 at 1 give bends
        // 12 and -12.
        if (m_transition == Transition::Eased || (i > 0 && !last)) {
            const double pivot = 2 * (before + after) - (i > 0 ? before * upper[i - 1] : 0.0);
            upper[i] = after / pivot;
            m_bends[i] = (6 * (slope - slope_before) - (i > 0 ? before * m_bends[i - 1] : 0.0)) / pivot;
        }
        before = after;
        slope_before = slope;
    }
    for (std::size_t i = count - 1; i-- > 0;) m_bends[i] -= upper[i] * m_bends[i + 1];
}

double SizeLaw::slope_at_end(bool first) const {
    const Station& end = first ? m_stations.front() : m_stations.back();
    // A first station at 0.2 gives zero, hence a level size before it; one at 0 passes on the
    // slope of its curve.
    if (first ? end.fraction > kSameFraction : end.fraction < 1 - kSameFraction) return 0.0;
    const std::size_t i = first ? 0 : m_stations.size() - 2;
    const double span = m_stations[i + 1].fraction - m_stations[i].fraction;
    const double bend = first ? -(2 * m_bends[i] + m_bends[i + 1]) : m_bends[i] + 2 * m_bends[i + 1];
    return (m_stations[i + 1].size - m_stations[i].size) / span + bend * span / 6;
}

double SizeLaw::at(double fraction) const {
    if (is_constant()) return m_stations[0].size;
    const auto next = std::ranges::upper_bound(m_stations, fraction, {}, &Station::fraction);
    // A fraction equal to the last station's also lands here, and gets exactly that station's
    // size.
    if (next == m_stations.begin() || next == m_stations.end()) {
        const bool first = next == m_stations.begin();
        const Station& end = first ? m_stations.front() : m_stations.back();
        return end.size + slope_at_end(first) * (fraction - end.fraction);
    }
    const std::size_t i = next - m_stations.begin() - 1;
    const double span = next->fraction - m_stations[i].fraction;
    const double b = (fraction - m_stations[i].fraction) / span;
    const double a = 1 - b;
    return a * m_stations[i].size + b * next->size +
           ((a * a * a - a) * m_bends[i] + (b * b * b - b) * m_bends[i + 1]) * span * span / 6;
}

bool SizeLaw::is_positive() const {
    // The constructor from a single size does not check it, hence the test for finite.
    return std::ranges::all_of(m_stations,
                               [](const Station& s) { return std::isfinite(s.size) && s.size > resabs; });
}

std::vector<double> SizeLaw::kinks() const {
    std::vector<double> kinks;
    if (is_constant() || m_transition == Transition::Eased) return kinks;
    for (const Station& station : m_stations) {
        constexpr double kStep = 1e-6;
        constexpr double kSlopeJump = 1e-2;
        const double f = station.fraction;
        const bool inside = f > kSameFraction && f < 1 - kSameFraction;
        // The second difference is about the jump in slope times the step. Linear sizes 1, 2, 2 at
        // 0, 0.5, 1 have slopes 2 and 0, which gives 2e-6 against a limit of 1e-8.
        if (inside && std::abs(at(f + kStep) - 2 * station.size + at(f - kStep)) > kSlopeJump * kStep) {
            kinks.push_back(f);
        }
    }
    return kinks;
}

}  // namespace VEK::ops
