#pragma once

#include <memory>

#include "platform/gqge/curve3d.h"
#include "platform/hux/result.h"
#include "platform/obe/ref.h"
#include "qrx/session/geometryHandles.h"

class GqGeCurve2d;
class GqGeExternalSurface;
class GqGeNurbSurface;
class QRxPartition;

// From the geometry library's curves and surfaces to the kernel's. What has no extent gives null.
namespace qrx {

/// A new equation, with the curve's parameter and limits, that the caller frees with `delete_curve`.
QRxcurve make_curve(const GqGeCurve3d* curve);
/// A free edge over the whole curve, which must be bounded.
QRxEDGE make_edge(const GqGeCurve3d* curve, ObeRef<QRxPartition> partition);

/// A free face over the whole surface.
QRxFACE make_face(const QRxsurface& surface, ObeRef<QRxPartition> partition);
QRxFACE make_face(const GqGeExternalSurface* surface, ObeRef<QRxPartition> partition);
QRxFACE make_face(const GqGeNurbSurface* surface, ObeRef<QRxPartition> partition);

/// Curve entities that belong to no edge.
HuxResult make_line(const GqGePoint3d& point, const GqGeVector3d& direction, QRxSTRAIGHT& line,
                    ObeRef<QRxPartition> partition);
HuxResult make_circle(const GqGePoint3d& centre, const GqGeVector3d& normal, const GqGeVector3d& majorAxis,
                      QRxELLIPSE& circle, ObeRef<QRxPartition> partition);

/// The curve that a segment, an arc or a spline of the parameter plane draws on `surface`. Needs a segment.
std::unique_ptr<GqGeCurve3d> KAPI_MAKE_CURVE_FROM_2DPARAM(const QRxsurface& surface, const GqGeCurve2d& curve,
                                                          ObeSegment* segment);

/// Moves the geometry of a top-level entity. A matrix that scales changes nothing.
void apply_transform(QRxENTITY entity, const GqGeMatrix3d& matrix);
/// Replaces the transform that is pending on the body. A matrix that scales changes nothing.
void set_transform(QRxBODY body, const GqGeMatrix3d& matrix);
void transform_curve(const QRxcurve& curve, const GqGeMatrix3d& matrix);

}  // namespace qrx
