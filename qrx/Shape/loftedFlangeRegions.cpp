/*
 * Works out, from the two spans of a lofted flange region, which way the region bends and where
 * its label goes. Both are computed once, in the constructor, from the positions and directions of
 * the spans' coedges. The convexity comes from the first span that shows a turn; where neither
 * does and at least one is faceted, the two start directions are compared instead. Bends and faces
 * are handed in later through the setters and change neither result.
 */
#include "qrx/Shape/loftedFlangeRegions.h"

#include <optional>

#include "platform/gqge/vector3d.h"
#include "qrx/construction/evaluators.h"
#include "qrx/queries/navigation.h"
#include "qrx/queries/predicates.h"

namespace {

using Convexity = QRxLoftedFlangeRegion::Convexity;

/// The label's share of the way from the first span's middle to the second's.
constexpr double kLabelShare = 0.15;

GqGePoint3d start_of(const QRxLoftedFlangeSpan& span) {
    const ObeVector<QRxCOEDGE> coedges = span.GetCoedges();
    return coedges.empty() ? GqGePoint3d() : qrx::coedge_start_position(coedges.front());
}

GqGePoint3d middle_of(const QRxLoftedFlangeSpan& span) {
    const ObeVector<QRxCOEDGE> coedges = span.GetCoedges();
    if (coedges.empty()) return {};
    const auto& infos = span.GetProgenitorInfos();
    if (coedges.size() == 1 && infos.size() == 1) {
        // The piece of a closed edge may run across the end of its range.
        const double start = infos.front().GetStartParam();
        double end = infos.front().GetEndParam();
        const QRxEDGE edge = qrx::get_edge(coedges.front());
        // With fractions 0.7 to 0.1 the end becomes 1.1 and the middle 0.9; without the shift it
        // would be 0.4, on the part of the edge outside the piece.
        if (qrx::is_ClosedCurveEdge(edge) && start > end) end += 1.0;
        const GqGeInterval range = qrx::param_range_edge(edge);
        return qrx::coedge_param_position(coedges.front(),
                                          range.lowerBound() + range.length() * (start + end) / 2);
    }
    const QRxCOEDGE& middle = coedges[coedges.size() / 2];
    if (coedges.size() % 2 == 1) return qrx::coedge_mid_position(middle);
    // An even count has its middle at a joint: of 4 coedges, the one between the second and the
    // third. The list may run against the coedges' own order, and the joint is then at the end of
    // the third.
    const bool runsForward = qrx::get_next_coedge(coedges.front()) == coedges[1];
    return runsForward ? qrx::coedge_start_position(middle) : qrx::coedge_end_position(middle);
}

// The sign of the triple product decides: a = (1,0,0), b = (0,1,0) and across = (0,0,1) give 1,
// convex; with across turned round it is -1, concave. A product of 0 counts as concave, so callers
// rule out parallel directions first.
Convexity side_of(const GqGeVector3d& a, const GqGeVector3d& b, const GqGeVector3d& across) {
    return a.crossProduct(b).dotProduct(across) > 0 ? QRxLoftedFlangeRegion::kConvex
                                                    : QRxLoftedFlangeRegion::kConcave;
}

/// Which way a span turns, seen across the region: from the span's own first turn of direction.
Convexity span_test(const GqGeVector3d& across, const QRxLoftedFlangeSpan& span) {
    const ObeVector<QRxCOEDGE> coedges = span.GetCoedges();
    if (coedges.empty()) return QRxLoftedFlangeRegion::kUndetermined;
    const QRxCOEDGE& first = coedges.front();
    const auto& infos = span.GetProgenitorInfos();
    // Equal fractions on an edge with two distinct vertices mean a piece without length, which
    // shows no turn. An edge that starts and ends at one vertex is still tested.
    if (infos.size() == 1 && qrx::get_start_vertex(first) != qrx::get_end_vertex(first) &&
        infos.front().GetStartParam() == infos.front().GetEndParam()) {
        return QRxLoftedFlangeRegion::kUndetermined;
    }
    GqGeVector3d a;
    GqGeVector3d b;
    if (coedges.size() == 1) {
        a = qrx::coedge_start_direction(first);
        b = qrx::coedge_mid_position(first) - qrx::coedge_start_position(first);
    } else {
        // Stops at the first pair that is not parallel, and `a` and `b` keep that pair. If no pair
        // turns, the last one is parallel and the test below answers undetermined.
        for (std::size_t k = 1; k < coedges.size(); ++k) {
            a = qrx::coedge_start_direction(coedges[k]);
            b = -qrx::coedge_end_direction(first);
            if (!a.isParallelTo(b)) break;
            b = -qrx::coedge_mid_direction(first);
            if (!a.isParallelTo(b)) break;
            a = qrx::coedge_mid_direction(coedges[k]);
            if (!a.isParallelTo(b)) break;
        }
    }
    if (a.isParallelTo(b)) return QRxLoftedFlangeRegion::kUndetermined;
    // Turning one of the two vectors round flips the sign that `side_of` reads.
    if (span.IsReversed()) b = -b;
    return side_of(a, b, across);
}

Convexity convexity_of(const QRxLoftedFlangeSpan& first, const QRxLoftedFlangeSpan& second) {
    const GqGeVector3d across = start_of(second) - start_of(first);
    for (const QRxLoftedFlangeSpan* span : {&first, &second}) {
        if (const Convexity found = span_test(across, *span); found != QRxLoftedFlangeRegion::kUndetermined) {
            return found;
        }
    }
    if (!first.IsFaceted() && !second.IsFaceted()) return QRxLoftedFlangeRegion::kUndetermined;
    const ObeVector<QRxCOEDGE> firstCoedges = first.GetCoedges();
    const ObeVector<QRxCOEDGE> secondCoedges = second.GetCoedges();
    if (firstCoedges.empty() || secondCoedges.empty()) return QRxLoftedFlangeRegion::kUndetermined;
    // Neither span turns by itself here, so their start directions are compared with each other.
    const GqGeVector3d t1 = qrx::coedge_start_direction(firstCoedges.front());
    GqGeVector3d t2 = qrx::coedge_start_direction(secondCoedges.front());
    if (t1.isParallelTo(t2)) return QRxLoftedFlangeRegion::kUndetermined;
    if (second.IsReversed()) t2 = -t2;
    return side_of(t1, t2, across);
}

}  // namespace

QRxLoftedFlangeRegion::QRxLoftedFlangeRegion(const QRxLoftedFlangeSpan& first,
                                             const QRxLoftedFlangeSpan& second)
    : first_(first), second_(second), convexity_(convexity_of(first, second)) {
    const GqGePoint3d from = middle_of(first);
    position_ = from + (middle_of(second) - from) * kLabelShare;
}

void QRxLoftedFlangeRegion::SetBends(const std::vector<QRxLoftedFlangeBend>& bends) {
    if (&bends != &bends_) bends_ = bends;
}

void QRxLoftedFlangeRegion::SetFaces(const std::vector<QRxLoftedFlangeFace>& faces) {
    if (&faces != &faces_) faces_ = faces;
}
