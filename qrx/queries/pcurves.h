#pragma once

#include "platform/gqge/interval.h"
#include "platform/gqge/point2d.h"
#include "platform/obe/allocator.h"
#include "qrx/session/geometryHandles.h"

// Curves in the parameter plane of a surface: a B-spline, which may be reversed and moved by an offset. A
// handle must not be null, unless said otherwise.
namespace qrx {

// These are the functions of the same names for the bare B-spline, with (u, v) at (u, v, 0).
int continuity_level(const QRxpcurve& pcurve);
GqGePoint3d eval_position(const QRxpcurve& pcurve, double t);
GqGeVector3d eval_curvature(const QRxpcurve& pcurve, double t);
double length(const QRxpcurve& pcurve, double from, double to);
double length_param(const QRxpcurve& pcurve, double start, double length);
void get_strokes(const QRxpcurve& pcurve, double from, double to, double tolerance, std::int32_t& count,
                 ObeVector<GqGePoint3d>& points);

/// `period` is written only where there is one.
bool is_periodic(const QRxpcurve& pcurve, double& period);
bool is_reversed_form_pcurve(const QRxpcurve& pcurve);
/// Whether it is a single point, which is not written.
bool is_singular(const QRxpcurve& pcurve, GqGePoint3d&);

void pcurve_bound(const QRxpcurve& pcurve, GqGePoint2d& low, GqGePoint2d& high);
void pcurve_param_range(const QRxpcurve& pcurve, GqGeInterval& range);
void pcurve_endpoints(const QRxpcurve& pcurve, GqGePoint2d& start, GqGePoint2d& end);
void pcurve_derivatives(const QRxpcurve& pcurve, double* t, GqGeVector2d& first, GqGeVector2d& second);
/// A unit vector.
void pcurve_tangent(const QRxpcurve& pcurve, double* t, GqGeVector2d& tangent);
void pcurve_point_from_param(const QRxpcurve& pcurve, double t, GqGePoint2d& point);
/// The parameter of the nearest point, and its distance. `point` may lie in any turn of the surface.
/// `guess` and `distance` may be null.
void pcurve_param_from_point(const QRxpcurve& pcurve, const GqGePoint2d& point, double* guess, double* t,
                             double* distance);

/// A copy of the B-spline, moved by the offset; null for null. A pcurve covers all of its B-spline, so that
/// asking for the `subset` makes no difference.
QRxsplinecurve2d get_bs2_curve_copy(const QRxpcurve& pcurve, bool subset);
/// Does nothing for null.
void delete_pcurve_copy(const QRxpcurve& pcurve);

}  // namespace qrx
