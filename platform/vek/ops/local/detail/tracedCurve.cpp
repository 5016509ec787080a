/*
 * Finds the curve that an edge follows on its surfaces between two given ends, from cheapest and
 * most exact to most general. Points of the old guide are first pulled onto the surfaces as seeds;
 * `trace` then tries a line, circle or ellipse through them, a part of the known curve, and
 * finally a spline refined against the surfaces. Each candidate is probed against the fields
 * before it is accepted. Throughout, an empty optional means no answer, whereas a CurveSpan with a
 * null curve means that the edge has shrunk to a point.
 */
#include "platform/vek/ops/local/detail/tracedCurve.h"

#include <ElCLib.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Ellipse.hxx>
#include <Geom_Line.hxx>
#include <Precision.hxx>

#include "platform/vek/ops/local/detail/pointFit.h"

namespace VEK::ops::local {
namespace {

constexpr double kTurn = 2 * std::numbers::pi;
/// Points this close to an analytic curve lie on it.
constexpr double kAnalyticTolerance = 1e-7;
constexpr double kSplineTolerance = 5e-8;
constexpr double kShortestEdge = 1e-6;
constexpr std::size_t kMostPoints = 600;
constexpr int kMostRefinements = 12;
constexpr int kProbes = 23;

/// The guide points on the curve, between its ends. `stretched` first spreads the move of the ends over them.
std::vector<gp_Pnt> seeds_of(const TraceRequest& request, bool stretched) {
    // With five guide points, the one at i = 1 moves by 3/4 of the shift of the start and 1/4 of
    // that of the end. The ends go in as given; inner points that find no common point within
    // tolerance are dropped, so as few as two seeds can come back.
    const gp_Vec at_start(request.guide.front(), request.start), at_end(request.guide.back(), request.end);
    const std::size_t last = request.guide.size() - 1;
    std::vector<gp_Pnt> seeds{request.start};
    for (std::size_t i = 1; i < last; ++i) {
        const double share = double(i) / last;
        const gp_Vec shift = stretched ? (1 - share) * at_start + share * at_end : gp_Vec();
        const Meeting seed = meet(request.fields, request.guide[i].Translated(shift));
        if (seed.gap <= request.tolerance) seeds.push_back(seed.point);
    }
    seeds.push_back(request.end);
    return seeds;
}

// Takes kProbes + 1 points, both ends included, so it also sees an end that lies off a surface.
double gap_of(const CurveSpan& span, const Fields& fields) {
    double gap = 0;
    for (int i = 0; i <= kProbes; ++i) {
        const gp_Pnt point = span.curve->Value(UvRange{span.first, span.last}.at(double(i) / kProbes));
        for (const SurfaceField* field : fields) gap = std::max(gap, field->distance(point));
    }
    return gap;
}

// Keeps first <= last by reversing the curve where needed. On a circle, 3 to 1 becomes 2 pi - 3 =
// 3.28 to 2 pi - 1 = 5.28, the same arc run in the same sense.
CurveSpan directed(const Handle(Geom_Curve) & curve, double first, double last) {
    if (first <= last) return {curve, first, last};
    return {curve->Reversed(), curve->ReversedParameter(first), curve->ReversedParameter(last)};
}

/// The arc that the seeds sweep out, each less than half a turn from the one before.
template <class Conic>
std::optional<CurveSpan> arc_of(const Conic& conic, const Handle(Geom_Curve) & curve,
                                const std::vector<gp_Pnt>& seeds) {
    const double first = ElCLib::Parameter(conic, seeds.front());
    double last = first;
    // Unrolls the parameters across the seam: from 6.0 to a seed at 0.5, the remainder of -5.5 is
    // +0.78, so `last` goes on to 6.78 instead of falling back.
    for (const gp_Pnt& seed : seeds) last += std::remainder(ElCLib::Parameter(conic, seed) - last, kTurn);
    // Coinciding ends leave two cases that only the seeds between them can tell apart. Less than
    // half a turn means that they went out and back, so the edge has collapsed; otherwise it is a
    // full circuit, set to exactly one turn in the direction of the sweep.
    if (seeds.front().Distance(seeds.back()) < kShortestEdge) {
        if (std::abs(last - first) < kTurn / 2) return CurveSpan{};
        last = first + std::copysign(kTurn, last - first);
    }
    if (std::abs(last - first) > kTurn + Precision::Angular()) return {};
    return directed(curve, first, last);
}

/// A circle about the axis of one of its surfaces gets exactly that axis: the engine tests for it to 1e-12.
gp_Circ aligned(gp_Circ circle, const Fields& fields) {
    // A plane can lend its direction but not its centre, so the search goes on after it for a
    // surface with a common axis, and stops there lest a later one overwrite the result. The new
    // axis may point the opposite way and the zero parameter may shift, so parameters must be
    // taken on the returned circle.
    for (const SurfaceField* field : fields) {
        const auto& frame = field->frame();
        if (!frame || !frame->Direction().IsParallel(circle.Axis().Direction(), kAnalyticTolerance)) continue;
        const gp_Lin axis(frame->Axis());
        gp_Pnt centre = circle.Location();
        const bool coaxial = field->type() != GeomAbs_Plane && axis.Distance(centre) < kAnalyticTolerance;
        if (coaxial) centre = ElCLib::Value(ElCLib::Parameter(axis, centre), axis);
        circle.SetPosition(gp_Ax2(centre, frame->Direction(), frame->XDirection()));
        if (coaxial) break;
    }
    return circle;
}

// Two seeds always pass as a line if they are apart, and three out of line as a circle. A fit here
// is thus only a proposal, which `trace` still has to check against the surfaces.
std::optional<CurveSpan> analytic_through(const std::vector<gp_Pnt>& seeds, const Fields& fields) {
    const gp_Pnt &start = seeds.front(), &end = seeds.back();
    const auto at_start = [&](const gp_Pnt& seed) { return seed.Distance(start) < kShortestEdge; };
    if (std::ranges::all_of(seeds, at_start)) return CurveSpan{};
    if (line_through(seeds, kAnalyticTolerance)) {
        if (at_start(end)) return CurveSpan{};
        // Built from the end points themselves, so that the span starts and ends exactly on them.
        return CurveSpan{new Geom_Line(start, gp_Vec(start, end)), 0, start.Distance(end)};
    }
    if (const auto fitted = circle_through(seeds, kAnalyticTolerance)) {
        const gp_Circ circle = aligned(*fitted, fields);
        return arc_of(circle, new Geom_Circle(circle), seeds);
    }
    if (const auto ellipse = ellipse_through(seeds, kAnalyticTolerance))
        return arc_of(*ellipse, new Geom_Ellipse(*ellipse), seeds);
    return {};
}

std::optional<CurveSpan> part_of_known(const TraceRequest& request) {
    const Handle(Geom_Curve)& curve = request.known;
    // On a closed curve two points bound two arcs, and nothing here tells which one is meant.
    if (curve.IsNull() || curve->IsClosed() || request.start.Distance(request.end) < kShortestEdge) return {};
    const auto parameter_of = [&](const gp_Pnt& point) -> std::optional<double> {
        // The curve's own ends come first: a point slightly beyond an end may have no
        // perpendicular foot on the curve, and the projection would then find nothing.
        for (double end : {curve->FirstParameter(), curve->LastParameter()})
            if (!Precision::IsInfinite(end) && curve->Value(end).Distance(point) <= request.tolerance)
                return end;
        const GeomAPI_ProjectPointOnCurve projection(point, curve);
        if (projection.NbPoints() == 0 || projection.LowerDistance() > request.tolerance) return {};
        return projection.LowerDistanceParameter();
    };
    const auto first = parameter_of(request.start), last = parameter_of(request.end);
    if (!first || !last) return {};
    return directed(curve, *first, *last);
}

/// Drops the seeds that turn back or crowd, as they do where one end has moved much more than the other.
std::vector<gp_Pnt> in_order(const std::vector<gp_Pnt>& seeds) {
    // An eighth of the mean step: nine seeds along a length of 72 may not lie closer than 1.
    const double spacing = chord_parameters(seeds).back() / double(seeds.size()) / 8;
    std::vector<gp_Pnt> points{seeds.front()};
    const auto follows = [&](const gp_Pnt& next) {
        if (next.Distance(points.back()) < spacing) return false;
        return points.size() < 2 ||
               gp_Vec(points.end()[-2], points.back()).Dot(gp_Vec(points.back(), next)) > 0;
    };
    // Both ends are kept whatever happens. If the last seed does not follow on, earlier points
    // give way to it, down to the start if need be, so at least two points remain.
    for (std::size_t i = 1; i + 1 < seeds.size(); ++i)
        if (follows(seeds[i])) points.push_back(seeds[i]);
    while (points.size() > 1 && !follows(seeds.back())) points.pop_back();
    points.push_back(seeds.back());
    return points;
}

/// Interpolates ever more points of the curve, until the spline also holds those halfway between them.
std::optional<CurveSpan> spline_along(const TraceRequest& request) {
    std::vector<gp_Pnt> points = in_order(seeds_of(request, /*stretched=*/true));
    if (points.size() == 2 && request.start.Distance(request.end) < kShortestEdge) return CurveSpan{};
    // An end fixed by more surfaces than these can lie a little off the curve; its vertex covers that.
    for (gp_Pnt* end : {&points.front(), &points.back()})
        if (const gp_Pnt on = meet(request.fields, *end).point; on.Distance(*end) < 4 * request.tolerance)
            *end = on;

    // Each round can nearly double the points, say 5, 9, 17, but adds them only where the spline
    // misses. The parameters are computed afresh, as the chords have changed.
    for (int round = 0;; ++round) {
        const std::vector<double> parameters = chord_parameters(points);
        CurveSpan span{spline_through(points, parameters), 0, parameters.back()};
        std::vector<gp_Pnt> denser{points.front()};
        for (std::size_t i = 1; i < points.size(); ++i) {
            const gp_Pnt halfway = span.curve->Value((parameters[i - 1] + parameters[i]) / 2);
            const Meeting on = meet(request.fields, halfway);
            const double miss = on.point.Distance(halfway);
            // A halfway point that misses the surfaces, or is pulled farther than the length of
            // its chord, has probably landed on another branch, so the attempt is given up.
            if (on.gap > request.tolerance || miss > parameters[i] - parameters[i - 1]) return {};
            span.gap = std::max(span.gap, miss + on.gap);
            // Where the surfaces themselves leave a gap, a miss no larger than that gap cannot be
            // improved by more points.
            if (miss > std::max(kSplineTolerance, on.gap)) denser.push_back(on.point);
            denser.push_back(points[i]);
        }
        // Running into a limit is not a failure here: the span carries its worst gap, and `trace`
        // decides whether that will do.
        if (denser.size() == points.size() || points.size() > kMostPoints || round == kMostRefinements)
            return span;
        points = std::move(denser);
    }
}

}  // namespace

std::optional<CurveSpan> trace(const TraceRequest& request) {
    // Also records the probed gap in the span, so a returned curve tells how far off it is.
    const auto holds = [&](std::optional<CurveSpan>& span, double tolerance) {
        if (!span) return false;
        if (!span->curve.IsNull()) span->gap = std::max(span->gap, gap_of(*span, request.fields));
        return span->gap <= tolerance;
    };
    const std::vector<gp_Pnt> seeds = seeds_of(request, /*stretched=*/false);
    // With nine guide points, five seeds are enough, the two ends included. Below that the guide
    // no longer describes the edge, so the stretched seeds replace it, and a collapse to a point
    // is not believed on their word.
    const bool guided = seeds.size() > request.guide.size() / 2;
    auto span = analytic_through(guided ? seeds : seeds_of(request, /*stretched=*/true), request.fields);
    if (holds(span, request.tolerance) && (guided || !span->curve.IsNull())) return span;
    if (span = part_of_known(request); holds(span, request.tolerance)) return span;
    // The last resort gets ten times the tolerance, but still may not report a collapsed edge.
    if (span = spline_along(request); holds(span, 10 * request.tolerance) && !span->curve.IsNull())
        return span;
    return {};
}

}  // namespace VEK::ops::local
