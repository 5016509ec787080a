#pragma once

#include <memory>

#include "platform/gqge/arc3d.h"
#include "platform/gqge/axialSurfaces.h"
#include "platform/gqge/extension/external.h"
#include "platform/gqge/line3d.h"
#include "platform/gqge/nurbSurface.h"
#include "platform/gqge/plane.h"
#include "platform/obe/ref.h"
#include "qrx/session/geometryHandles.h"

class QRxPartition;

namespace VEK {
class interval;
}

// From the kernel's geometry to the geometry library's. Objects are made in `segment`, or on the heap without
// one, and are null where there is nothing to convert. A null handle gives a default value.
namespace qrx {

/// The edge's curve, running as the edge does. With `unbounded` a line or an ellipse is whole, and an ellipse
/// runs as its curve does. Any other curve is a B-spline if `native`, and an external curve otherwise.
std::unique_ptr<GqGeCurve3d> make_curve3d(const QRxEDGE& edge, ObeSegment* segment, bool native,
                                          bool unbounded);

/// The edge's shadow on the plane through `point` that is parallel to `plane`; null where an end of it stands
/// still. With `replaceLinearSplines` a straight spline becomes a segment.
std::unique_ptr<GqGeCurve3d> make_curve3d_new(const QRxEDGE& edge, ObeSegment* segment, GqGePlane& plane,
                                              GqGePoint3d& point, bool replaceLinearSplines);

/// False for a spline that is a point, or is bent and repeats a control point. For a straight spline
/// `replacement` becomes the segment that it covers, in `segment` or else the transient one.
bool check_projection_for_linear_spline(const GqGeEntity3d* entity, ObeSegment* segment,
                                        std::unique_ptr<GqGeEntity3d>& replacement);

std::unique_ptr<GqGeCurve3d> make_curve3d_from_curve(const VEK::curve* curve, ObeSegment* segment);
std::unique_ptr<GqGeExternalCurve3d> make_external_curve3d_from_curve(const VEK::curve* curve,
                                                                      ObeSegment* segment);
std::unique_ptr<GqGeExternalCurve3d> make_external_curve3d(const QRxcurve& curve, ObeSegment* segment,
                                                           GqGe::ExternalEntityKind kind);
/// The shadow of a spline, as in `make_curve3d_new`; null for any other curve.
std::unique_ptr<GqGeExternalCurve3d> make_external_curve3d(const GqGeExternalCurve3d& curve,
                                                           ObeSegment* segment, GqGePlane& plane,
                                                           GqGePoint3d& point);

/// Of a circular edge; an open one runs as the edge does.
std::unique_ptr<GqGeCircArc3d> make_cirarc(const QRxEDGE& edge, ObeSegment* segment);
/// Of a circular or elliptical edge; it runs as the edge's curve does.
std::unique_ptr<GqGeEllipArc3d> make_ellipse(const QRxEDGE& edge, ObeSegment* segment);

GqGeLine3d make_line(QRxstraight line, bool reverse);
/// The whole circle of the major radius.
GqGeCircArc3d make_circle(QRxellipse ellipse, bool reverse);
GqGePlane make_plane(QRxplane plane, bool reverse);
/// The plane of a bounded curve; the default one where it is straight or twisted.
GqGePlane make_plane(QRxcurve curve);
GqGePlane make_plane(const QRxEDGE& edge);

/// Its height is that from the base to the apex, and is unbounded for a cylinder.
GqGeCone make_cone(QRxcone cone, ObeRef<QRxPartition> partition);
GqGeCylinder make_cylinder(QRxcone cone, ObeRef<QRxPartition> partition);
GqGeEllipCone make_gencone(QRxcone cone, ObeRef<QRxPartition> partition);
GqGeSphere make_sphere(QRxsphere sphere, ObeRef<QRxPartition> partition);
GqGeTorus make_torus(QRxtorus torus, ObeRef<QRxPartition> partition);
GqGeNurbSurface make_spline(QRxspline spline, ObeRef<QRxPartition> partition);

GqGePlane make_GqGePlane(const VEK::plane& plane);
/// A hollow cone has a negative cosine, and a hollow sphere a negative radius.
GqGeEllipCone make_GqGeEllipCone(const VEK::cone& cone);
GqGeSphere make_GqGeSphere(const VEK::sphere& sphere);
GqGeTorus make_GqGeTorus(const VEK::torus& torus);
/// Empty when the spline has no B-spline.
GqGeNurbSurface make_GqGeNurbSurface(const VEK::spline& spline);

/// The face's surface, without the face's sense. Cylinders and cones are elliptical cones; a spline is an
/// external surface unless `nurbsForSplines`.
std::unique_ptr<GqGeSurface> make_surface(const QRxFACE& face, ObeSegment* segment, bool nurbsForSplines);
std::unique_ptr<GqGeSurface> make_surface_from_surface(const VEK::surface* surface, ObeSegment* segment);

GqGeInterval make_interval(const VEK::interval& range);
GqGeMatrix3d make_matrix3d(const VEK::transf& transform);

}  // namespace qrx
