#pragma once

#include "platform/gqge/interval.h"
#include "platform/gqge/knotVector.h"
#include "platform/gqge/matrix3d.h"
#include "platform/gqge/point2d.h"
#include "qrx/session/geometryHandles.h"

// The kernel's B-spline curves. What is copied, made, split off or cut out is new, and for the caller to
// delete; it is null for a null B-spline. The other functions need one.
namespace qrx {

QRxsplinecurve2d copy_curve(const QRxsplinecurve2d& spline);
QRxsplinecurve3d copy_curve(const QRxsplinecurve3d& spline);
void delete_curve(const QRxsplinecurve2d& spline);
void delete_curve(const QRxsplinecurve3d& spline);

/// The curve's own B-spline, which runs against it where it is reversed.
QRxsplinecurve3d get_bs3_curve(const QRxintcurve& curve);
/// With (u, v) at (u, v, 0).
QRxintcurve make_intcurve(const QRxsplinecurve2d& spline);
QRxintcurve make_intcurve(const QRxsplinecurve3d& spline);

/// False for an index out of range.
bool get_spline_cntrl_point(const QRxsplinecurve2d& spline, int index, GqGePoint2d& point);
bool get_spline_cntrl_point(const QRxsplinecurve3d& spline, int index, GqGePoint3d& point);
/// Replaces the three arrays. There are no weights unless the B-spline is rational.
void get_spline_data(const QRxsplinecurve2d& spline, GqGePoint2dArray& points, GqGeDoubleArray& weights,
                     GqGeKnotVector& knots);
void get_spline_data(const QRxsplinecurve3d& spline, GqGePoint3dArray& points, GqGeDoubleArray& weights,
                     GqGeKnotVector& knots);
void get_spline_info(const QRxsplinecurve2d& spline, int& order, int& pointCount, int& knotCount,
                     bool& rational, bool& periodic, bool& closed);
/// `normal` is written only for a planar curve, which a straight one is not.
void get_spline_info(const QRxsplinecurve3d& spline, int& order, int& pointCount, int& knotCount,
                     bool& rational, bool& periodic, bool& closed, bool& planar, GqGeVector3d& normal);
GqGeInterval get_spline_param_range(const QRxsplinecurve2d& spline);
GqGeInterval get_spline_param_range(const QRxsplinecurve3d& spline);

/// Unless `t` lies inside the range, `before` is null and `after` is a whole copy.
void split_curve(const QRxsplinecurve2d& spline, double t, QRxsplinecurve2d& before, QRxsplinecurve2d& after);
void split_curve(const QRxsplinecurve3d& spline, double t, QRxsplinecurve3d& before, QRxsplinecurve3d& after);
/// Null for a range that is unbounded or holds nothing of the curve.
QRxsplinecurve2d subset_curve(const QRxsplinecurve2d& spline, const GqGeInterval& range);
QRxsplinecurve3d subset_curve(const QRxsplinecurve3d& spline, const GqGeInterval& range);
/// In place.
void transform_curve(const QRxsplinecurve3d& spline, const GqGeMatrix3d& matrix);

}  // namespace qrx
