/*
 * Draws a wire over one or more faces through given stations, each a face with a parameter point.
 * runs_of splits the stations into one run per stretch on a face and puts a gate on a common edge
 * wherever the face changes. Each run then becomes a smooth curve in the face's parameters, is
 * checked against the face, placed by its transform and made into an edge. The edges are joined
 * last, which works because neighbouring runs share their gate.
 */
#include "platform/vek/ops/wireOnFaces.h"

#include <algorithm>

#include <boost/math/tools/minima.hpp>

#include "platform/vek/math/outcome.h"
#include "platform/vek/model/annotationRecord.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/containment.h"
#include "platform/vek/ops/faceRange.h"
#include "platform/vek/ops/mappedCurve.h"
#include "platform/vek/ops/primitives.h"
#include "platform/vek/ops/wires.h"

namespace VEK::ops {
namespace {

/// The points that the wire passes on one face.
struct Run {
    FACE* face;
    std::vector<par_pos> points;

    position at(const par_pos& uv) const { return face->equation()->evaluate(uv); }

    void add(par_pos uv) {
        if (!points.empty()) {
            // A repeated point would give a span of width zero, by which curve_through divides.
            if (is_equal(at(uv), at(points.back()))) return;
            const par_box range = param_range_of(face);
            const par_pos last = points.back();
            uv = {next_turn(uv.u, last.u, face->equation()->param_period_u(), range.u_range()),
                  next_turn(uv.v, last.v, face->equation()->param_period_v(), range.v_range())};
        }
        points.push_back(uv);
    }

    /// The short way round where the face goes all round, and otherwise the way within the face.
    static double next_turn(double to, double from, double period, const interval& range) {
        if (period == 0) return to;
        // On a face that goes all round with period 360, going from 350 to 10 gives 370, a step of
        // 20 instead of -340.
        if (range.length() > period - resnor) return from + std::remainder(to - from, period);
        // Both values are measured from the middle of the range, so the step never crosses the
        // gap. With period 360 and a range of 0 to 270, going from 10 to 260 steps 125 + 125 = 250
        // and gives 260, where the short way would step back by 110 through the gap.
        return from + std::remainder(to - range.mid(), period) - std::remainder(from - range.mid(), period);
    }
};

/// The point of the faces' common edges by which the way from `from` to `to` is shortest.
position crossing(const FACE* first, const position& from, const FACE* second, const position& to) {
    constexpr int kSamples = 32;
    std::optional<position> best;
    const auto way = [&](const position& via) { return distance(from, via) + distance(via, to); };
    for (const EDGE* edge : edges_of(first)) {
        // Only edges that border both faces can serve as a gate, and an edge without a curve has
        // no points to try.
        if (!edge->equation() || std::ranges::count(faces_of(edge), second) == 0) continue;
        const auto point = [&](double step) {
            return edge->equation()->evaluate(edge->curve_range().interpolate(step / kSamples));
        };
        const auto way_at = [&](double step) { return way(point(step)); };
        double nearest = 0;
        // The way may have several dips along an edge, so samples find the lowest region first and
        // the minimiser refines only between the neighbouring samples. At an end the bracket is
        // cut to the edge: sample 0 gives 0 to 1.
        for (int i = 1; i <= kSamples; ++i) nearest = way_at(i) < way_at(nearest) ? i : nearest;
        const position found =
            point(boost::math::tools::brent_find_minima(way_at, std::max(nearest - 1, 0.0),
                                                        std::min<double>(nearest + 1, kSamples), 40)
                      .first);
        if (!best || way(found) < way(*best)) best = found;
    }
    require(best.has_value(), error::kNotFound);
    return *best;
}

std::vector<Run> runs_of(std::span<const FaceStation> stations, bool closed) {
    std::vector<Run> runs;
    // A closed wire visits the first station once more at the end.
    for (std::size_t i = 0; i < stations.size() + closed; ++i) {
        const auto& [face, uv] = stations[i % stations.size()];
        if (runs.empty()) runs.push_back({face, {}});
        if (Run& last = runs.back(); last.face != face) {
            const position gate =
                crossing(last.face, last.at(last.points.back()), face, face->equation()->evaluate(uv));
            // The gate ends this run and starts the next, each time in that face's own parameters.
            // It is added before the push_back, which may move the runs and leave `last` dangling.
            last.add(last.face->equation()->param(gate, last.points.back()));
            runs.push_back({face, {face->equation()->param(gate, uv)}});
        }
        runs.back().add(uv);
    }
    // The last run has come back to the first face, so the first run is appended to it and the
    // wire starts at a gate instead of in mid-face. Stations A on F and B on G give F{A,g1},
    // G{g1,B,g2}, F{g2,A}, which become G{g1,B,g2}, F{g2,A,g1}.
    if (closed && runs.size() > 1) {
        for (const par_pos& uv : runs.front().points) runs.back().add(uv);
        runs.erase(runs.begin());
    }
    // A run of one point only touches its face, as when a station lies on the gate itself.
    std::erase_if(runs, [](const Run& run) { return run.points.size() < 2; });
    return runs;
}

/// Cubics from point to point in the parameters, with the slopes of the parabolas through their neighbours.
std::unique_ptr<curve> curve_through(const Run& run, bool periodic) {
    const std::vector<par_pos>& points = run.points;
    const std::size_t spans = points.size() - 1;
    // The knots are distances in space, not in parameters, so the pace stays even where the
    // surface stretches its parameters.
    std::vector<double> knots{0};
    for (std::size_t i = 0; i < spans; ++i)
        knots.push_back(knots.back() + distance(run.at(points[i]), run.at(points[i + 1])));
    const auto width = [&](std::size_t span) { return knots[span + 1] - knots[span]; };
    const auto chord = [&](std::size_t span) { return (points[span + 1] - points[span]) / width(span); };
    const auto between = [&](std::size_t a, std::size_t b) {
        // The shorter span weighs more. Chords 2 and 6 over widths 1 and 3 give (2 * 3 + 6 * 1) /
        // 4 = 3.
        return (chord(a) * width(b) + chord(b) * width(a)) / (width(a) + width(b));
    };

    // With a single span both slopes stay at its chord, which gives a straight line in the
    // parameters.
    std::vector<par_vec> slopes(spans + 1, chord(0));
    Breaks breaks;
    for (std::size_t i = 1; i < spans; ++i) {
        slopes[i] = between(i - 1, i);
        breaks.push_back({knots[i] / knots.back(), 1});
    }
    if (periodic) {
        // One slope for both ends, taken across the joint, lets the closed curve pass its start
        // without a kink.
        slopes.front() = slopes.back() = between(spans - 1, 0);
    } else if (spans > 1) {
        slopes.front() = 2 * chord(0) - slopes[1];
        slopes.back() = 2 * chord(spans - 1) - slopes[spans - 1];
    }

    return curve_of(
        [&](double at) {
            const double t = at * knots.back();
            // The search leaves out the first and last knots, so the index stays within the spans
            // even at 0 and 1.
            const std::size_t i = std::upper_bound(knots.begin() + 1, knots.end() - 1, t) - knots.begin() - 1;
            const double s = (t - knots[i]) / width(i);
            // At s = 0 this gives points[i]; at s = 1 the slope terms vanish and the chord term
            // leads exactly to points[i + 1].
            return run.at(points[i] + width(i) * s *
                                          (chord(i) * s * (3 - 2 * s) + slopes[i] * (1 - s) * (1 - s) -
                                           slopes[i + 1] * s * (1 - s)));
        },
        breaks);
}

// Short excursions up to resfit are let pass, since a path along the face's border may slip over
// it slightly.
bool stays_on(const curve& path, const FACE* face) {
    return std::ranges::none_of(stretches_of(path, path.param_range(), face), [&](const Stretch& stretch) {
        return stretch.containment == point_containment::kOutside &&
               path.length(stretch.range.low(), stretch.range.high()) > resfit;
    });
}

}  // namespace

BODY* wire_on_faces(std::span<const FaceStation> stations, bool closed) {
    require(!stations.empty());
    // All stations are checked first, because runs_of evaluates their surfaces straight away.
    for (const auto& [face, uv] : stations) {
        require_alive(face);
        require(face->equation(), error::kFaceWithoutSurface);
        require(std::isfinite(uv.u) && std::isfinite(uv.v));
    }
    const std::vector<Run> runs = runs_of(stations, closed);
    require(!runs.empty());

    std::vector<EDGE*> edges;
    std::vector<AnnotationRecord::Entry> descents;
    for (const Run& run : runs) {
        const bool periodic = closed && runs.size() == 1;
        // Three points that end where they began are two stations, there and back, and enclose
        // nothing.
        require(!periodic || run.points.size() > 3 || run.points.front() != run.points.back());
        const std::unique_ptr<curve> path = curve_through(run, periodic);
        // The path is still in the face's own space here, as run.at evaluates the bare surface;
        // the transform comes after the check.
        require(stays_on(*path, run.face), error::kInvalidResult);
        *path *= transform_of(run.face);
        AnnotationRecord::announce(run.face);
        descents.push_back({edges.emplace_back(edge_on(*path)), {{Role::Generated, run.face}}});
    }
    // Neighbouring edges meet at one gate evaluated on two surfaces, so their ends may differ a
    // little.
    BODY* wire = wire_body(edges, resfit);
    AnnotationRecord::note(descents);
    return wire;
}

}  // namespace VEK::ops
