/*
 * Finds the way of a point beside a path by trying the cheap answers first. The entry function
 * turns the path's curves into one direction in place, then returns copies of the whole path if
 * the point is at an end of it, or of the rest of it if the point lies on it. Otherwise it sweeps
 * a tiny profile along the path and reads the result off the sheet's free edges. An empty result
 * means failure, and the caller owns whatever curves come back.
 */
#include "qrx/Shape/detail/offsetPath.h"

#include <algorithm>

#include "platform/obe/segment.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "qrx/Shape/detail/framedPath.h"
#include "qrx/Shape/sweep.h"
#include "qrx/construction/geometryValues.h"
#include "qrx/construction/wires.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/conversions.h"
#include "qrx/session/historyGuards.h"

namespace qrx {
namespace {

using Curves = std::vector<std::unique_ptr<GqGeCurve3d>>;

/// The length of the profile whose end traces the offset.
constexpr double kTracerLength = 1000 * VEK::resabs;

// Copies and traced curves alike are made in this one segment, apart from the partition that the
// temporary bodies use.
ObeSegment* result_segment() { return Obe::TransientSegment(Obe::eUntransacted); }

bool ends_at(const GqGeCurve3d& curve, const GqGePoint3d& point) {
    return coincide(curve.startPoint(), point) || coincide(curve.endPoint(), point);
}

// The first curve has no predecessor, so the second one decides. If it runs from (1,0,0) to
// (0,0,0) and the second starts at (1,0,0), only its start touches the second, so it is reversed.
// Where its end touches too, it stays as it is.
void orient_first(const ObeVector<GqGeCurve3d*>& path) {
    if (path.size() > 1 && !ends_at(*path[1], path[0]->endPoint()) &&
        ends_at(*path[1], path[0]->startPoint())) {
        path[0]->reverseParam();
    }
}

// Relies on the first curve's direction. The joint is read anew in each round because the curve
// before may just have been reversed. A curve that touches the joint with neither end is left
// alone.
void orient_rest(const ObeVector<GqGeCurve3d*>& path) {
    for (std::size_t i = 1; i < path.size(); ++i) {
        const GqGePoint3d joint = path[i - 1]->endPoint();
        if (!coincide(path[i]->startPoint(), joint) && coincide(path[i]->endPoint(), joint))
            path[i]->reverseParam();
    }
}

Curves copies_of(std::span<GqGeCurve3d* const> curves) {
    Curves copies;
    for (const GqGeCurve3d* curve : curves) copies.push_back(curve->copy(result_segment()));
    return copies;
}

/// `curves` from `point` on, which lies on the first.
Curves rest_from(std::span<GqGeCurve3d* const> curves, const GqGePoint3d& point) {
    const GqGeCurve3d& first = *curves.front();
    // Nothing of the first curve is left beyond its end. The list cannot become empty here, since
    // `offset_path` has already dealt with a point at the end of the last curve.
    if (coincide(first.endPoint(), point)) return copies_of(curves.subspan(1));
    Curves rest = copies_of(curves);
    // Trims the copy and not the caller's curve: with parameters 0 to 10 and the point at 4, the
    // interval 4 to 10 stays.
    if (!coincide(first.startPoint(), point))
        rest[0]->setInterval({first.paramOf(point), first.interval().upperBound()});
    return rest;
}

/// The free edges of a swept tracer that lead on from `point`, along the sheet and not across it.
Curves rim_from(const BODY* sheet, VEK::position point) {
    std::vector<EDGE*> rim = VEK::edges_of(sheet);
    // The profile in its first and last positions also bounds the sheet. A rigid motion keeps its
    // length, so the distance between the ends gives it away.
    std::erase_if(rim, [](const EDGE* edge) {
        return edge->coedges().size() != 1 ||
               VEK::is_equal(distance(edge->start()->coords(), edge->end()->coords()), kTracerLength);
    });
    Curves curves;
    const auto touches = [&](const EDGE* edge) {
        return is_equal(edge->start()->coords(), point) || is_equal(edge->end()->coords(), point);
    };
    // Each edge found is erased, so the search cannot turn back along it and must end. `point`
    // moves on to the far end of the curve just added.
    for (auto next = std::find_if(rim.begin(), rim.end(), touches); next != rim.end();
         next = std::find_if(rim.begin(), rim.end(), touches)) {
        std::unique_ptr<GqGeCurve3d> curve =
            make_curve3d(xqrx::MakeCurrency(*next), result_segment(), /*native=*/true, /*unbounded=*/false);
        // One edge without a curve voids the whole result rather than leaving a gap in the chain.
        if (!curve) return {};
        if (!coincide(curve->startPoint(), to_gqge(point))) curve->reverseParam();
        point = to_kernel(curve->endPoint());
        curves.push_back(std::move(curve));
        rim.erase(next);
    }
    return curves;
}

Curves traced(const ObeVector<GqGeCurve3d*>& path, const GqGePoint3d& point, ObeRef<QRxPartition> partition) {
    const QRxSetActivePartition scope(partition);
    const QRxNOP temporaries;
    // The direction has a length, because a point at the start of the path never gets here.
    const GqGeVector3d inwards = (path.front()->startPoint() - point).normal();
    QRxBODY tracer;
    if (!build_wire({point + inwards * kTracerLength, point}, tracer, partition).IsOk()) return {};
    QRxSweep sweep;
    sweep.setProfile(tracer);
    sweep.setSweepPath(wire_along(path, partition));
    sweep.setPartition(partition);
    if (!sweep.compute().IsOk()) return {};

    Curves curves = rim_from(xqrx::GetPointer(sweep.getSweptBody()), to_kernel(point));
    // Round a closed path the rim leads both ways.
    if (!curves.empty() && coincide(curves.back()->endPoint(), point) &&
        curves[0]
                ->tangentAt(curves[0]->interval().lowerBound())
                .dotProduct(path[0]->tangentAt(path[0]->interval().lowerBound())) < 0) {
        // The order and each curve are both reversed, so the chain still starts at `point`, now in
        // the path's direction.
        std::reverse(curves.begin(), curves.end());
        for (const auto& curve : curves) curve->reverseParam();
    }
    return curves;
}

}  // namespace

Curves offset_path(const ObeVector<GqGeCurve3d*>& path, const GqGePoint3d& point,
                   ObeRef<QRxPartition> partition) {
    const auto bounded = [](const GqGeCurve3d* curve) { return curve && curve->interval().isBounded(); };
    if (path.empty() || !std::all_of(path.begin(), path.end(), bounded)) return {};
    orient_first(path);
    if (coincide(path.front()->startPoint(), point) || coincide(path.back()->endPoint(), point))
        return copies_of(path);
    orient_rest(path);
    // Asked again because `orient_rest` may have reversed the last curve, which gives it another
    // end point.
    if (coincide(path.back()->endPoint(), point)) return copies_of(path);
    const auto holds = [&](const GqGeCurve3d* curve) { return curve->distanceTo(point) <= VEK::resabs; };
    const auto first = std::find_if(path.begin(), path.end(), holds);
    return first != path.end() ? rest_from({first, path.end()}, point) : traced(path, point, partition);
}

}  // namespace qrx
