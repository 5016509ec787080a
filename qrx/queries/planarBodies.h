#pragma once

#include "platform/gqge/point3d.h"
#include "platform/hux/result.h"
#include "platform/obe/allocator.h"
#include "platform/vek/math/box.h"
#include "platform/vek/model/fwd.h"
#include "qrx/session/handles.h"

// Measures and tests of the wires and flat sheets that profiles are made of.
namespace qrx {

/// The centroid by length of the entity's edges. It is exact, and so meets any `accuracy`.
HuxResult wire_centroid(const QRxENTITY& wire, double accuracy, GqGePoint3d& centroid);
/// The same for the wire that `edges` would make.
HuxResult wire_centroid(const ObeVector<QRxEDGE>& edges, double accuracy, GqGePoint3d& centroid);

/// The area that a closed, flat wire encloses.
HuxResult find_wire_area(const QRxWIRE& wire, double& area);

/// Whether `wire`, seen along `normal`, lies on both sides of the axis. True for an axis along `normal`.
bool AxisCrossesWire(const GqGeVector3d& normal, const GqGePoint3d& axisPoint,
                     const GqGeVector3d& axisDirection, const QRxBODY& wire);
/// The box of the edges, in which splines count by their facets.
VEK::box faceted_wire_box(const BODY* wire);

/// Whether the signature point of `face`, or of any face of `inner`, lies inside a face of `outer`.
bool IsPlanarFaceBodyContained(const QRxFACE& face, const QRxBODY& outer);
bool IsPlanarFaceBodyContained(const QRxBODY& inner, const QRxBODY& outer);

/// Whether two sheets overlap. It leaves the overlap in `a`, and consumes `b`.
bool IsPlanarFaceBodyIntersected(const QRxBODY& a, const QRxBODY& b);

/// A failure counts as apart.
enum class PlanarWireBodyContainment { kApart = 1, kFirstInSecond = 2, kSecondInFirst = 3, kOverlapping = 4 };

/// Compares the regions of two closed wires, or planar sheets, in one plane. It leaves their overlap in `b`,
/// and consumes `a`.
PlanarWireBodyContainment IsPlanarWireBodyContained(const QRxBODY& a, const QRxBODY& b);

}  // namespace qrx
