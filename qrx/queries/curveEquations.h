#pragma once

#include "platform/gqge/interval.h"
#include "platform/gqge/point3d.h"
#include "platform/obe/allocator.h"
#include "qrx/session/geometryHandles.h"

// The kernel's curve equations, which belong to no partition. A handle must not be null, unless said
// otherwise.
namespace qrx {

/// A new curve, which the caller deletes. Null for null.
QRxcurve copy_curve(const QRxcurve& curve);
/// Does nothing for null.
void delete_curve(const QRxcurve& curve);

GqGePoint3d eval_position(const QRxcurve& curve, double t);
/// The unit tangent.
GqGeVector3d eval_direction(const QRxcurve& curve, double t);
/// Points to the centre of curvature, and is as long as the curvature.
GqGeVector3d eval_curvature(const QRxcurve& curve, double t);
/// The same at a parameter of an edge; zero on failure.
GqGeVector3d edge_param_curvature(const QRxEDGE& edge, double t);
/// Writes the derivatives, and returns how many. `third` may be null.
int eval_curve(const QRxcurve& curve, double t, GqGeVector3d& first, GqGeVector3d& second,
               GqGeVector3d* third);

/// Negative when `to` lies before `from`.
double length(const QRxcurve& curve, double from, double to);
/// The parameter at a signed arc length from `start`; it stops at an end.
double length_param(const QRxcurve& curve, double start, double length);
/// (1, 1, 1) and (0, 0, 0) for an unbounded curve.
void curve_bound(const QRxcurve& curve, GqGePoint3d& low, GqGePoint3d& high);
void curve_param_range(QRxcurve curve, GqGeInterval& range);

/// 0 for a curve with a kink, 1 where its curvature jumps, 2 where the rate of that does, and else 3.
int continuity_level(const QRxcurve& curve);
/// `period` is 0 where there is none.
bool is_periodic(const QRxcurve& curve, double& period);
/// Whether the curve is a single point.
bool is_singular(QRxcurve curve);

/// `points` becomes a polyline within `tolerance` of a part of the curve, and `count` their number: 0 on
/// failure.
void get_strokes(const QRxcurve& curve, double from, double to, double tolerance, std::int32_t& count,
                 ObeVector<GqGePoint3d>& points);

}  // namespace qrx
