/*
 * Turns the engine's B-splines into plain arrays of control points, weights and knots, and answers
 * questions about general engine surfaces: periods, breaks, derivatives, nearest points and a
 * B-spline form. A nearest-point query first descends from the caller's guess, and if that does
 * not end on the surface, from seeds picked off a sampled grid. The grid and the B-spline form are
 * made on first use behind once-flags, so that const methods can share them between threads.
 * `range_` must be finite, since sampling, trimming and the retreat from singular points all use
 * its ends or middle.
 */
#include "platform/vek/geometry/detail/splineData.h"

#include <algorithm>
#include <limits>

#include <GeomAdaptor_Surface.hxx>
#include <GeomConvert.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Precision.hxx>

#include "platform/vek/geometry/detail/engineGeometry.h"
#include "platform/vek/geometry/detail/numerics.h"

namespace VEK::detail {
namespace {

std::vector<double> to_vector(const TColStd_Array1OfReal& values) { return {values.begin(), values.end()}; }

// An end knot repeated degree + 1 times, so 4 times for a cubic, makes the spline begin and end at
// its outermost poles.
bool is_clamped(const TColStd_Array1OfInteger& multiplicities, int degree) {
    return multiplicities.First() > degree && multiplicities.Last() > degree;
}

interval engine_range(double first, double last) {
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    // The engine writes an unlimited end as a huge finite number, which would pass for a bounded
    // range in interval arithmetic.
    return {Precision::IsInfinite(first) ? -kInfinity : first,
            Precision::IsInfinite(last) ? kInfinity : last};
}

}  // namespace

BSplineCurveData::BSplineCurveData(Handle(Geom_BSplineCurve) curve) : geometry(std::move(curve)) {
    Handle(Geom_BSplineCurve) clamped = geometry;
    if (!is_clamped(geometry->Multiplicities(), geometry->Degree())) {
        // `geometry` stays as it was given; the calls below change a spline in place, so they work
        // on a copy.
        clamped = Handle(Geom_BSplineCurve)::DownCast(geometry->Copy());
        clamped->SetNotPeriodic();
        // Cutting at the spline's own ends leaves the shape alone but raises the end knots to full
        // multiplicity.
        clamped->Segment(geometry->FirstParameter(), geometry->LastParameter());
    }
    for (const gp_Pnt& pole : clamped->Poles()) controlPoints.push_back(engine::from_engine(pole));
    // Weights stay empty for a non-rational curve.
    if (clamped->IsRational()) weights = to_vector(*clamped->Weights());
    // The sequence repeats knots by multiplicity: a single cubic span from 0 to 1 gives 0, 0, 0,
    // 0, 1, 1, 1, 1.
    knots = to_vector(clamped->KnotSequence());
}

BSplineSurfaceData::BSplineSurfaceData(Handle(Geom_BSplineSurface) surface) : geometry(std::move(surface)) {
    Handle(Geom_BSplineSurface) clamped = geometry;
    if (!is_clamped(geometry->UMultiplicities(), geometry->UDegree()) ||
        !is_clamped(geometry->VMultiplicities(), geometry->VDegree())) {
        // Taken from the original before the copy loses its periods, so that the cut keeps exactly
        // one period.
        const par_box range = bounds_of(*geometry);
        clamped = Handle(Geom_BSplineSurface)::DownCast(geometry->Copy());
        clamped->SetUNotPeriodic();
        clamped->SetVNotPeriodic();
        clamped->Segment(range.low().u, range.high().u, range.low().v, range.high().v);
    }
    // Being rational in one direction is enough to need a weight for all the poles.
    const bool rational = clamped->IsURational() || clamped->IsVRational();
    // The engine counts poles from 1. V runs fastest here, so pole (i, j) lands at (i - 1) *
    // NbVPoles + j - 1, and the weights follow the same order.
    for (int i = 1; i <= clamped->NbUPoles(); ++i) {
        for (int j = 1; j <= clamped->NbVPoles(); ++j) {
            controlPoints.push_back(engine::from_engine(clamped->Pole(i, j)));
            if (rational) weights.push_back(clamped->Weight(i, j));
        }
    }
    knotsU = to_vector(clamped->UKnotSequence());
    knotsV = to_vector(clamped->VKnotSequence());
}

bs3_curve wrap(Handle(Geom_BSplineCurve) curve) {
    return bs3_curve(std::make_shared<BSplineCurveData>(std::move(curve)));
}

bs3_surface wrap(Handle(Geom_BSplineSurface) surface) {
    return bs3_surface(std::make_shared<BSplineSurfaceData>(std::move(surface)));
}

par_box bounds_of(const Geom_Surface& geometry) {
    double u0, u1, v0, v1;
    geometry.Bounds(u0, u1, v0, v1);
    return {engine_range(u0, u1), engine_range(v0, v1)};
}

SplineData::SplineData(Handle(Geom_Surface) geometry, const par_box& range)
    : geometry_(std::move(geometry)), range_(range) {}

double SplineData::period(par_axis axis) const {
    // The engine calls a surface periodic even when it is swept from a trimmed part of a periodic curve.
    const par_box whole = bounds_of(*geometry_);
    // Being closed is asked for as well as being periodic; 0 means that the axis does not repeat.
    if (axis == par_axis::u) {
        return geometry_->IsUPeriodic() && geometry_->IsUClosed() ? whole.u_range().length() : 0;
    }
    return geometry_->IsVPeriodic() && geometry_->IsVClosed() ? whole.v_range().length() : 0;
}

std::vector<double> SplineData::breaks(par_axis axis, const interval& range) const {
    const bool inU = axis == par_axis::u;
    if (const auto* bspline = dynamic_cast<const Geom_BSplineSurface*>(geometry_.get())) {
        // Distinct knots suffice here, as only their places matter, and they are repeated by the
        // period to cover ranges beyond the first turn.
        return knots_within(to_vector(inU ? bspline->UKnots() : bspline->VKnots()), period(axis), range);
    }
    const GeomAdaptor_Surface adaptor(geometry_, range_.low().u, range_.high().u, range_.low().v,
                                      range_.high().v);
    // n smooth intervals have n + 1 ends.
    TColStd_Array1OfReal ends(
        1, 1 + (inU ? adaptor.NbUIntervals(GeomAbs_CN) : adaptor.NbVIntervals(GeomAbs_CN)));
    inU ? adaptor.UIntervals(ends, GeomAbs_CN) : adaptor.VIntervals(ends, GeomAbs_CN);
    // A surface smooth throughout has a single interval, which is cut into four so that later
    // sampling does not rest on its two ends alone.
    return knots_within(subdivided(to_vector(ends), 1, 4), period(axis), range);
}

vector SplineData::derivative(const par_pos& uv, int orderU, int orderV) const {
    // An offset surface has no value where its base has no normal; the value just inside stands for it.
    for (const double share : {0.0, 1e-7, 1e-4}) {
        // A share of 0 tries the exact place first; the later ones move a tiny part of the way to
        // the middle of the range.
        const par_pos at = uv + (range_.mid() - uv) * share;
        try {
            // The engine's `DN` needs a total order of at least 1, so the point itself is asked
            // for separately.
            if (orderU + orderV == 0) return engine::from_engine(geometry_->Value(at.u, at.v)).as_vector();
            return engine::from_engine(geometry_->DN(at.u, at.v, orderU, orderV));
        } catch (const Standard_Failure&) {
            continue;
        }
    }
    return {};
}

const SplineData::Grid& SplineData::grid() const {
    // If the sampling throws, the flag stays unset and the next call tries again.
    std::call_once(gridMade_, [this] {
        const auto lines = [this](par_axis axis, const interval& range) {
            constexpr std::size_t kManySpans = 24;
            const std::vector<double> ends = breaks(axis, range);
            // One gap gives 16 pieces and so 17 lines; ten gaps give 40 pieces. Beyond 24 ends two
            // pieces a gap suffice, which keeps the grid of a dense spline from growing too large.
            return subdivided(ends, ends.size() > kManySpans ? 2 : 4, 16);
        };
        grid_.u = lines(par_axis::u, range_.u_range());
        grid_.v = lines(par_axis::v, range_.v_range());
        for (const double u : grid_.u) {
            // V runs fastest: point (i, j) is at i * v.size() + j, the layout on which `seeds`
            // relies.
            for (const double v : grid_.v) grid_.points.emplace_back(derivative({u, v}, 0, 0));
        }
    });
    return grid_;
}

double SplineData::distance_at(const par_pos& uv, const position& point) const {
    return distance(position(derivative(uv, 0, 0)), point);
}

/// Newton's method on the squared distance, kept inside the surface and damped until each step gains.
par_pos SplineData::descend(par_pos uv, const position& point) const {
    constexpr int kMaxSteps = 40;
    constexpr int kMaxHalvings = 12;
    const par_box whole = bounds_of(*geometry_);
    // A periodic axis has no border to stop at, so the foot found may lie in another period than
    // the start.
    const interval reachU = period(par_axis::u) > 0 ? interval::whole() : whole.u_range();
    const interval reachV = period(par_axis::v) > 0 ? interval::whole() : whole.v_range();
    const auto clamped = [&](const par_pos& p) { return par_pos(reachU.clamp(p.u), reachV.clamp(p.v)); };
    const auto blocked = [](const interval& reach, double t, double slope) {
        // The descent goes against the slope, so a positive slope at the lower end, or a negative
        // one at the upper, would push out of the surface.
        return (t <= reach.low() && slope > 0) || (t >= reach.high() && slope < 0);
    };

    uv = clamped(uv);
    for (int step = 0; step < kMaxSteps; ++step) {
        const vector away = derivative(uv, 0, 0) - point.as_vector();
        const vector su = derivative(uv, 1, 0);
        const vector sv = derivative(uv, 0, 1);
        // The gradient of half the squared distance; the three values after it are that function's
        // second derivatives.
        par_vec slope(dot(away, su), dot(away, sv));
        double uu = su.len_sq() + dot(away, derivative(uv, 2, 0));
        double vv = sv.len_sq() + dot(away, derivative(uv, 0, 2));
        double mixed = dot(su, sv) + dot(away, derivative(uv, 1, 1));
        // Without a positive definite matrix, Newton's step can lead to a saddle or a maximum.
        // Dropping the terms in the second derivatives gives one that leads downhill, and the
        // damping keeps it solvable where the first derivatives vanish or are parallel.
        if (uu <= 0 || uu * vv <= mixed * mixed) {
            const double damping = resnor * (su.len_sq() + sv.len_sq()) + resmch * resmch;
            std::tie(uu, vv, mixed) = std::tuple(su.len_sq() + damping, sv.len_sq() + damping, dot(su, sv));
        }
        // Clearing `mixed` too uncouples the axes: the move in u becomes 0 and that in v becomes
        // -slope.dv / vv, a plain step along the border.
        if (blocked(reachU, uv.u, slope.du)) slope.du = mixed = 0;
        if (blocked(reachV, uv.v, slope.dv)) slope.dv = mixed = 0;
        // Cramer's rule for the two-by-two system whose right-hand side is minus the slope.
        par_vec move = par_vec(mixed * slope.dv - vv * slope.du, mixed * slope.du - uu * slope.dv) /
                       (uu * vv - mixed * mixed);
        if (!std::isfinite(move.len())) break;

        // The slack for rounding accepts a last step that leaves the distance as it was.
        const double allowed = away.len() * (1 + 1e-14) + 1e-15;
        int halvings = 0;
        for (; halvings < kMaxHalvings && distance_at(clamped(uv + move), point) > allowed; ++halvings) {
            move = move / 2;
        }
        // Even 1/4096 of the step brought no gain, so the present place is kept.
        if (halvings == kMaxHalvings) break;
        // Measures the move left after clamping, since a step cut off at a border can be far
        // shorter than the one computed. The loop ends once it is negligible in space.
        const par_vec made = clamped(uv + move) - uv;
        uv = clamped(uv + move);
        if ((su * made.du + sv * made.dv).is_zero(resmch)) break;
    }
    return uv;
}

/// The grid's few nearest local minima of the distance, then the nearest grid point of each side that is a
/// border: where the surface folds back near a border within the grid's spacing, as a rounded rim does, the
/// minima near a point of the border can all lie on the fold and lead down to a false foot on it, while the
/// border leads to the true one.
std::vector<par_pos> SplineData::seeds(const position& point) const {
    constexpr std::size_t kMaxSeeds = 6;
    const Grid& mesh = grid();
    const int rows = static_cast<int>(mesh.u.size());
    const int columns = static_cast<int>(mesh.v.size());
    std::vector<double> gaps;
    for (const position& p : mesh.points) gaps.push_back((p - point).len_sq());
    const auto gap = [&](int i, int j) {
        // Clamping the indices makes a neighbour beyond the border the point itself, so that
        // border points can be minima too. The grid's 17 or more lines each way leave room for the
        // inner indices used below.
        return gaps[std::clamp(i, 0, rows - 1) * columns + std::clamp(j, 0, columns - 1)];
    };

    std::vector<std::pair<double, par_pos>> minima;
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            const double here = gap(i, j);
            // Ties pass, so a level stretch gives a minimum at several of its points.
            if (here > gap(i - 1, j) || here > gap(i + 1, j) || here > gap(i, j - 1) ||
                here > gap(i, j + 1)) {
                continue;
            }
            minima.emplace_back(here, par_pos(mesh.u[i], mesh.v[j]));
            // A whole side can be one point, from which no direction leads on: start beside it too.
            const int innerI = std::clamp(i, 1, rows - 2);
            const int innerJ = std::clamp(j, 1, columns - 2);
            if (innerI != i || innerJ != j) {
                minima.emplace_back(gap(innerI, innerJ), par_pos(mesh.u[innerI], mesh.v[innerJ]));
            }
        }
    }
    std::ranges::stable_sort(minima, {}, &std::pair<double, par_pos>::first);
    const auto level = [](const auto& a, const auto& b) { return b.first - a.first < resmch * resmch; };
    // A point equally far from much of the surface, as on the axis of a cylinder, would fill the
    // few places with ties. One stands for each such group, but only when there are too many
    // minima.
    if (minima.size() > kMaxSeeds)
        minima.erase(std::unique(minima.begin(), minima.end(), level), minima.end());
    minima.resize(std::min(minima.size(), kMaxSeeds));
    std::vector<par_pos> result;
    for (const auto& [squared, uv] : minima) result.push_back(uv);

    const auto add = [&](int i, int j) {
        const par_pos uv(mesh.u[i], mesh.v[j]);
        // Exact comparison works, because both parameters come from the same grid lines.
        if (std::ranges::none_of(result,
                                 [&](const par_pos& seed) { return seed.u == uv.u && seed.v == uv.v; }))
            result.push_back(uv);
    };
    for (const par_axis axis : {par_axis::u, par_axis::v}) {
        // A periodic axis has no sides. The others add up to four seeds, which makes ten at most.
        if (period(axis) > 0) continue;
        // The sides where u, or v, ends: rows, or columns, of the grid.
        const bool inU = axis == par_axis::u;
        const int across = inU ? rows : columns, along = inU ? columns : rows;
        for (const int side : {0, across - 1}) {
            const auto at = [&](int n) { return inU ? gap(side, n) : gap(n, side); };
            int nearest = 0;
            for (int n = 1; n < along; ++n)
                if (at(n) < at(nearest)) nearest = n;
            inU ? add(side, nearest) : add(nearest, side);
        }
    }
    return result;
}

par_pos SplineData::nearest(const position& point, const std::optional<par_pos>& guess) const {
    constexpr double kOnSurface = resabs / 10;
    par_pos best = guess ? descend(*guess, point) : range_.mid();
    double least = guess ? distance_at(best, point) : std::numeric_limits<double>::infinity();
    // A foot practically on the surface cannot be bettered in a way that matters, so the grid is
    // not even built. One farther off may be just a local minimum, and the seeds are tried as
    // well.
    if (least < kOnSurface) return best;
    for (const par_pos& seed : seeds(point)) {
        const par_pos foot = descend(seed, point);
        const double gap = distance_at(foot, point);
        // A seed must win by a clear margin, so that among equally near feet the one from the
        // guess is kept. Without a guess the distance starts at infinity and the first seed's foot
        // takes over.
        if (gap < least - resnor) std::tie(best, least) = std::pair(foot, gap);
        if (least < kOnSurface) break;
    }
    return best;
}

const bs3_surface* SplineData::bs3() const {
    std::call_once(fitted_, [this] {
        try {
            Handle(Geom_BSplineSurface) fit = Handle(Geom_BSplineSurface)::DownCast(geometry_);
            if (fit.IsNull()) {
                // A surface without ends has no B-spline form, so the part within `range_` is
                // converted.
                fit = GeomConvert::SurfaceToBSplineSurface(new Geom_RectangularTrimmedSurface(
                    geometry_, range_.low().u, range_.high().u, range_.low().v, range_.high().v));
            }
            if (!fit.IsNull()) fit_ = wrap(fit);
        } catch (const Standard_Failure&) {
            // The failure is caught inside the once-call, so the flag is set all the same: the
            // conversion is not tried again, and later calls give null.
            fit_.reset();
        }
    });
    // The pointer leads into this object and is good only as long as it lives.
    return fit_ ? &*fit_ : nullptr;
}

}  // namespace VEK::detail
