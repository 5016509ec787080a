#pragma once

#include "platform/gqge/interval.h"
#include "platform/gqge/knotVector.h"
#include "platform/gqge/matrix3d.h"
#include "platform/gqge/point2d.h"
#include "qrx/session/geometryHandles.h"

// The kernel's surface equations, which belong to no partition. A handle must not be null, unless said
// otherwise.
namespace qrx {

/// A new surface, which the caller deletes. Null for null.
QRxsurface copy_surface(const QRxsurface& surface);
/// Does nothing for null.
void delete_surface(const QRxsurface& surface);
/// Both in place.
void negate_surf_normal(const QRxsurface& surface);
void transform_surf(const QRxsurface& surface, const GqGeMatrix3d& matrix);

GqGePoint3d eval_position(QRxsurface surface, const GqGePoint2d& uv);
/// Writes the partial derivatives whose pointers are not null, and returns the highest order among them.
int eval_surface(const QRxsurface& surface, const GqGePoint2d& uv, GqGeVector3d& du, GqGeVector3d& dv,
                 GqGeVector3d* duu, GqGeVector3d* duv, GqGeVector3d* dvv, GqGeVector3d* duuu,
                 GqGeVector3d* dvvv);
/// The principal curvatures, positive where the surface bends away from its normal; `first` is the larger in
/// magnitude.
void surface_curvature(const QRxsurface& surface, const GqGePoint2d& uv, double& first,
                       GqGeVector3d& firstDirection, double& second);

/// (1, 1, 1) and (0, 0, 0) for an unbounded surface.
void surface_bound(QRxsurface surface, GqGePoint3d& low, GqGePoint3d& high);
void surface_param_range(const QRxsurface& surface, GqGeInterval& u, GqGeInterval& v);
/// A period is written only where there is one.
void surface_periodicity(const QRxsurface& surface, bool& periodicInU, double& periodInU, bool& periodicInV,
                         double& periodInV);
/// 0 for a surface with a crease, 1 where its curvature jumps, 2 where the rate of that does, and else 3.
int surface_continuity(const QRxsurface& surface);
/// False for an unbounded surface. A plane's area is exact, and leaves `achieved` as it is.
bool surface_area(const QRxsurface& surface, double accuracy, double& area, double& achieved);

/// Whether the normal opposes (d/du) x (d/dv).
bool is_surface_left_handed(const QRxsurface& surface);
/// Whether the surface shrinks to a point at that end of its range.
bool is_surface_singular_low_u(QRxsurface surface);
bool is_surface_singular_high_u(QRxsurface surface);
bool is_surface_singular_low_v(QRxsurface surface);
bool is_surface_singular_high_v(QRxsurface surface);
/// Whether `param`, a u or else a v, is such an end of the surface without its limits.
bool legacy_is_surface_singular(QRxsurface surface, bool isU, double param);

// These write nothing for null. A half angle is never negative.
void get_def_plane(const QRxplane& plane, GqGePoint3d& root, GqGeVector3d& normal);
void get_def_cylinder(const QRxcone& cone, GqGePoint3d& centre, GqGeVector3d& axis, double& radius);
void get_def_cone(const QRxcone& cone, GqGePoint3d& centre, GqGeVector3d& axis, double& radius,
                  double& halfAngle, bool& expanding);
void get_def_ellipcone(const QRxcone& cone, GqGePoint3d& centre, GqGeVector3d& axis, GqGeVector3d& majorAxis,
                       double& radiusRatio, double& halfAngle, bool& expanding);

// These answer false for null and for a spline without a B-spline. The control point (i, j) is at i * countV
// + j.
bool get_spline_cntrl_point(const QRxspline& spline, int i, int j, GqGePoint3d& point);
/// Replaces the four arrays. There are no weights unless the B-spline is rational.
bool get_spline_data(const QRxspline& spline, GqGePoint3dArray& points, GqGeDoubleArray& weights,
                     GqGeKnotVector& knotsU, GqGeKnotVector& knotsV);
/// `normal` is written only for a planar surface.
bool get_spline_info(const QRxspline& spline, int& orderU, int& orderV, int& countU, int& countV,
                     int& knotCountU, int& knotCountV, bool& rational, bool& periodicU, bool& periodicV,
                     bool& closedU, bool& closedV, bool& planar, GqGeVector3d& normal);

}  // namespace qrx
