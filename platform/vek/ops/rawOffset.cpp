/*
 * Builds the untrimmed offset of a plane chain as a thread of edges. raw_offset() makes a Side for
 * each link, and for an open chain also for each link of the way back, so that the sides form a
 * ring. It then closes the gap at each corner, which may move the ends of both sides or give the
 * first one fillers. Only after that does it ask the sides for the runs that have not turned
 * inside out, and a Threader fits curves to these and the fillers in order and joins them at
 * shared vertices.
 */
#include "platform/vek/ops/rawOffset.h"

#include <numbers>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>

#include "platform/vek/engine/shapeMaps.h"
#include "platform/vek/math/bisection.h"
#include "platform/vek/math/constants.h"
#include "platform/vek/ops/sweep/draft.h"

namespace VEK::ops {

namespace {

using std::numbers::pi;

/// Offsets that miss each other by less than this belong to a smooth joint, and share a tolerant vertex.
constexpr double kSmoothGap = resfit / 10;
/// A corner that turns further than this is a cusp, round which no tangents meet.
constexpr double kCuspAngle = pi - 1e-3;
/// A spline's offset is broken off just before it turns inside out, where it still has a clear direction.
constexpr double kLeastStretch = 1e-3;
constexpr int kDivisionsPerTurn = 4;
constexpr int kSamplesPerTurn = 128;
constexpr int kMitreSamples = 16;

/// A curve of the raw offset, over [0, 1].
struct Run {
    // Must own or copy what it uses, since it is called long after it was made.
    CurveFunction function;
    Breaks breaks;
    int divisions = 1;
};

Run segment(const gp_Pnt& from, const gp_Pnt& to) {
    return {[=](double at) { return from.Translated(gp_Vec(from, to) * at); }};
}

/// The offset of one link, from `from` to `to` on it, and what closes the gap after it.
struct Side {
    sweep::OffsetLink offset;
    double distance;
    bool is_cutter;
    // Both are parameters of the link, whose own ends are 0 and 1. A mitre can move `from` below 0
    // and `to` above 1, but only on lines and circles.
    double from = 0;
    double to = 1;
    std::vector<Run> fillers;

    const ChainLink& link() const { return *offset.link; }
    gp_Pnt point(double at) const { return offset.point(at, distance); }
    bool is_line() const { return link().kind() == GeomAbs_Line; }
    bool is_uniform() const { return is_line() || link().kind() == GeomAbs_Circle; }
    bool lives_at(double at) const {
        return offset.stretch(at, distance) > (is_uniform() ? resnor : kLeastStretch);
    }

    Run run(double first, double last) const {
        Run part{[=, *this](double at) { return point(std::lerp(first, last, at)); }};
        if (is_uniform()) return part;
        const ChainLink stretch = link().part(first, last);
        // The offset depends on the link's tangent, so it is one degree less smooth than the link,
        // and its breaks are those of the derivative.
        part.breaks = differentiated(stretch.breaks());
        part.divisions = std::max(2, stretch.steps(kDivisionsPerTurn));
        return part;
    }

    /// Where the offset dies or comes to life between two places.
    double edge_of_life(double a, double b) const {
        const bool lives_at_a = lives_at(a);
        return bisect_to_width({a, b}, resnor, [&](double t) { return lives_at(t) == lives_at_a; }).holding;
    }

    std::vector<Run> live_runs() const {
        std::vector<Run> runs;
        const int steps = is_uniform() ? 1 : link().steps(kSamplesPerTurn);
        // Each change of state moves `start`, but only a change from live to dead ends a run. If
        // the offset dies at 0.4 and revives at 0.6, the runs are `from` to 0.4 and 0.6 to `to`. A
        // change and its return within one step go unseen.
        double start = from;
        for (int i = 0; i < steps; ++i) {
            const double a = 1.0 * i / steps, b = (i + 1.0) / steps;
            if (lives_at(a) == lives_at(b)) continue;
            const double change = edge_of_life(a, b);
            if (lives_at(a)) runs.push_back(run(start, change));
            start = change;
        }
        if (lives_at(1)) runs.push_back(run(start, to));
        return runs;
    }
};

/// Lets both offsets go on along their own curves. False, with no change, where they do not meet so.
bool extend_naturally(Side& before, Side& after) {
    if (!before.is_uniform() || !after.is_uniform()) return false;
    const std::optional<gp_XY> meeting = sweep::OffsetCorner{before.offset, after.offset}.at(before.distance);
    if (!meeting || meeting->X() < 1 || meeting->Y() > 0) return false;
    const auto laps = [](const Side& side, double span) {
        const FittedCurve& own = side.link().span();
        return !side.is_line() && span * std::abs(own.last - own.first) >= 2 * pi;
    };
    // A circle must not be extended to a full turn or more, where it would run over itself. A
    // quarter circle may span 3.5 of its own lengths, which is 5.5 radians, but not 4. The spans
    // include what the corners at the far ends have already added.
    if (laps(before, meeting->X() - before.from) || laps(after, after.to - meeting->Y())) return false;
    before.to = meeting->X();
    after.from = meeting->Y();
    return true;
}

void extend_along_tangents(Side& before, Side& after, double turn) {
    // The two tangents meet at this distance from either end: an offset of 2 round a right angle
    // reaches 2 further. A line takes this up in its own parameter, so one that is 10 long gets
    // `to` = 1.2. The turn must stay clear of pi, where the reach has no limit.
    const double reach = std::abs(before.distance) * std::tan(turn / 2);
    const gp_Pnt tip = before.point(1).Translated(gp_Vec(before.link().tangent(1)) * reach);
    if (before.is_line())
        before.to += reach / before.link().derivative(1).Magnitude();
    else
        before.fillers.push_back(segment(before.point(1), tip));
    if (after.is_line())
        after.from -= reach / after.link().derivative(0).Magnitude();
    else
        before.fillers.push_back(segment(tip, after.point(0)));
}

std::vector<gp_Pnt> mitre_outline(const Side& before, const Side& after) {
    // Goes from the corner out to the end of the first offset, along the extensions and fillers to
    // the tip, and back to the start of the second. A side that was not extended just repeats its
    // end point.
    std::vector<gp_Pnt> outline{before.link().point(1)};
    for (int i = 0; i <= kMitreSamples; ++i)
        outline.push_back(before.point(std::lerp(1.0, before.to, 1.0 * i / kMitreSamples)));
    for (const Run& filler : before.fillers) outline.push_back(filler.function(1));
    for (int i = 0; i <= kMitreSamples; ++i)
        outline.push_back(after.point(std::lerp(after.from, 0.0, 1.0 * i / kMitreSamples)));
    return outline;
}

/// Closes the gap between two offsets, if their corner opens one. True where it is closed by a mitre.
bool close_gap(Side& before, Side& after, gap_closure closure) {
    if (before.point(1).Distance(after.point(0)) < kSmoothGap) return false;
    // With the axis turned to suit the sign of the distance, a positive turn is a corner that
    // opens a gap. At a negative one the offsets overshoot each other, and nothing is added.
    const gp_Dir axis = before.distance > 0 ? before.offset.normal : before.offset.normal.Reversed();
    double turn = before.link().tangent(1).AngleWithRef(after.link().tangent(0), axis);
    // A chain that turns straight back may come out just above -pi or just below pi by rounding.
    // Both must count as an open gap, or an open chain could lose the half circle at its end.
    if (turn < -kCuspAngle) turn += 2 * pi;
    if (turn < 0) return false;

    // An offset that is dead at the corner has nothing to extend, so it gets an arc whatever the
    // closure.
    if (closure == gap_closure::kArc || turn > kCuspAngle || !before.lives_at(1) || !after.lives_at(0)) {
        const gp_Ax1 pivot(before.link().point(1), axis);
        before.fillers.push_back(
            {[=, start = before.point(1)](double at) { return start.Rotated(pivot, turn * at); }});
        return false;
    }
    if (closure != gap_closure::kExtension || !extend_naturally(before, after))
        extend_along_tangents(before, after, turn);
    return true;
}

/// Turns runs into edges, of which each starts at the last one's end where it can.
class Threader {
public:
    Threader(RawOffset& result, const gp_Pnt& start_of_all)
        : result_(result), closing_(vertex_at(start_of_all)), last_(closing_) {}

    void add(const Run& run, std::size_t link, bool is_cutter, bool closes) {
        // Measured to the middle and not to the end, since the ends of a full circle coincide.
        if (run.function(0).Distance(run.function(0.5)) < kSmoothGap / 2) return;
        const FittedCurve fitted = fit_curve(run.function, run.breaks);
        for (int i = 0; i < run.divisions; ++i) {
            const double first = std::lerp(fitted.first, fitted.last, 1.0 * i / run.divisions);
            const double last = std::lerp(fitted.first, fitted.last, (i + 1.0) / run.divisions);
            const TopoDS_Vertex start = vertex_for(last_, fitted.curve->Value(first));
            const gp_Pnt end = fitted.curve->Value(last);
            // Only the last edge of a run on the last side may end at the first vertex, and only
            // if it gets there; otherwise vertex_for() makes a new one.
            last_ = closes && i + 1 == run.divisions ? vertex_for(closing_, end) : vertex_at(end);
            if (i > 0) result_.divisions.push_back(start);
            // An edge needs rising parameters, so where the fitted curve runs backwards the edge
            // is built the other way and then reversed.
            const TopoDS_Edge edge = first < last
                                         ? BRepBuilderAPI_MakeEdge(fitted.curve, start, last_, first, last)
                                         : BRepBuilderAPI_MakeEdge(fitted.curve, last_, start, last, first);
            result_.pieces.push_back({engine::reversed_if(last < first, edge), link, is_cutter});
        }
    }

private:
    static TopoDS_Vertex vertex_at(const gp_Pnt& point) { return BRepBuilderAPI_MakeVertex(point); }

    /// `near`, made tolerant enough, where it is at `point`; else a new one.
    static TopoDS_Vertex vertex_for(const TopoDS_Vertex& near, const gp_Pnt& point) {
        const double gap = BRep_Tool::Pnt(near).Distance(point);
        if (gap > 2 * kSmoothGap) return vertex_at(point);
        // The tolerance has to cover the gap, or the edge's end would lie outside its vertex; the
        // extra hundredth allows for rounding.
        BRep_Builder().UpdateVertex(near, 1.01 * gap);
        return near;
    }

    RawOffset& result_;
    // Must be declared before `last_`, which is initialised from it.
    TopoDS_Vertex closing_;
    TopoDS_Vertex last_;
};

}  // namespace

RawOffset raw_offset(const EdgeChain& chain, const gp_Dir& normal, double distance, gap_closure closure) {
    // The sides keep pointers to the links, so this has to live as long as they do. An open chain
    // of 3 links gives sides 0 to 2 and cutters 3 to 5, and its two ends become corners that turn
    // by pi.
    const EdgeChain way_back = chain.closed() || distance == 0 ? EdgeChain() : chain.reversed();
    std::vector<Side> sides;
    for (const ChainLink& link : chain.links)
        sides.push_back({{&link, normal}, distance, /*is_cutter=*/false});
    for (const ChainLink& link : way_back.links)
        sides.push_back({{&link, normal}, distance, /*is_cutter=*/true});

    RawOffset result;
    const auto following = [&](std::size_t i) { return (i + 1) % sides.size(); };
    const auto cuts_at_corner = [&](std::size_t i) {
        return sides[i].is_cutter || sides[following(i)].is_cutter;
    };
    for (std::size_t i = 0; i < sides.size() && distance != 0; ++i) {
        Side& after = sides[following(i)];
        if (close_gap(sides[i], after, cuts_at_corner(i) ? gap_closure::kArc : closure))
            result.mitres.push_back({mitre_outline(sides[i], after), i, following(i)});
    }

    // Taken after all corners are closed, because the last of them may have moved the start of the
    // first side.
    Threader threader(result, sides.front().point(sides.front().from));
    for (std::size_t i = 0; i < sides.size(); ++i) {
        const bool closes = following(i) == 0;
        for (const Run& run : sides[i].live_runs()) threader.add(run, i, sides[i].is_cutter, closes);
        for (const Run& run : sides[i].fillers) threader.add(run, i, cuts_at_corner(i), closes);
    }
    return result;
}

}  // namespace VEK::ops
