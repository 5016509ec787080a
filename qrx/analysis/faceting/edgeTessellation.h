#pragma once

#include "platform/gqge/matrix3d.h"
#include "platform/obe/allocator.h"
#include "platform/vek/model/fwd.h"
#include "qrx/session/handles.h"

// Each appends points, mapped by `transform` unless that is null, and nothing for an edge without a curve.
// `start` and `end` are parameters of the edge's curve.
namespace qrx {

/// At most `maxPoints`, whose chords stay within `tolerance` if so many allow that. They run as the curve
/// does.
void tessellate_edge(const QRxEDGE& edge, ObeVector<GqGePoint3d>& points, double tolerance, int maxPoints,
                     const GqGeMatrix3d* transform);
void tessellate_edge(const QRxEDGE& edge, ObeVector<GqGePoint3d>& points, double start, double end,
                     double tolerance, int maxPoints, const GqGeMatrix3d* transform);

/// At equal steps, from the edge's start to its end: one step for a line, `count` for a spline, and for an
/// arc its share of `count` for a whole turn, but at least ten.
void tessellate_edge(const QRxEDGE& edge, ObeVector<GqGePoint3d>& points, const GqGeMatrix3d* transform,
                     int count);
/// An arc runs forwards from `start` to `end`, through the period if need be.
void tessellate_edge(const QRxEDGE& edge, double start, double end, ObeVector<GqGePoint3d>& points,
                     const GqGeMatrix3d* transform, int count);

/// As the tolerance form of `tessellate_edge`, for any curve.
void stroke_curve(const VEK::curve* curve, ObeVector<GqGePoint3d>& points, double start, double end,
                  double tolerance, int maxPoints, const GqGeMatrix3d* transform);

}  // namespace qrx
