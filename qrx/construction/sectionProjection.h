#pragma once

#include <memory>
#include <vector>

#include "platform/gqge/matrix3d.h"
#include "platform/hux/result.h"
#include "platform/obe/allocator.h"
#include "platform/obe/ref.h"
#include "qrx/session/handles.h"

class GqGeCurve2d;
class GqGeCurve3d;
class QRxPartition;

// What hatched sections and outlines of drawing views are made from. A plane is the x-y plane of a matrix.
namespace qrx {

/// Projects the loops of the faces onto the plane, and unites the double-sided sheets that they bound into
/// `sheet`, which may be null. After a failure that body is deleted, and `sheet` is null.
HuxResult ProjectFaces(const GqGeMatrix3d& plane, const ObeVector<QRxFACE>& faces,
                       ObeRef<QRxPartition> target, QRxBODY& sheet);

/// A double-sided sheet. No points make nothing.
HuxResult CreateSheetBody(ObeVector<GqGePoint3d> polygon, ObeRef<QRxPartition> target, QRxBODY& sheet);

/// Cuts `tool`, which may be null and is consumed, out of `sheet`; either may be a closed wire. Each part
/// that lies wholly before or beyond `point` along `direction` then moves towards it by that vector.
HuxResult ComputeBrokenSheetBody(QRxBODY& sheet, const QRxBODY& tool, const GqGeVector3d& direction,
                                 const GqGePoint3d& point);

/// A wire body, in the active partition, round the body's shadow on the plane. A `tolerance` of 0 is the
/// kernel's.
HuxResult getBodyApproximateOutline(const GqGeMatrix3d& plane, const QRxBODY& body, double tolerance,
                                    bool allowNonManifold, QRxBODY& outline, bool& containsPolyline);

/// The edge without its z, as a new curve that the caller owns; null for an edge without a curve.
GqGeCurve2d* Generate2dCurve(const QRxEDGE& edge, ObeSegment* segment);

/// In `segment`, or on the heap without one. Null for null.
std::unique_ptr<GqGeCurve3d> CopyGqGeCurve(const GqGeCurve3d* curve, ObeSegment* segment);

/// Raises `start` and lowers `end` into the curve's interval. False where they have passed each other.
bool fix_segment_parameters(GqGeCurve3d* curve, double& start, double& end);

}  // namespace qrx
