#pragma once

#include <vector>

#include "platform/gqge/bBox.h"
#include "platform/gqge/plane.h"
#include "platform/gqge/vector3d.h"
#include "platform/hux/result.h"
#include "platform/obe/allocator.h"
#include "platform/obe/ref.h"
#include "qrx/session/handles.h"

class QRxPartition;

// What the host's emboss feature calls around itself. Profile wires are closed planar wire bodies in the
// sketch plane, which is the plane of the first; for wire i from 1 on, `uniteFlags[i]` unites its tool into
// what is built so far, or subtracts it, and a missing flag counts as true. The part body is never changed.
namespace qrx {

/// A length that surely reaches through the wires and the body: the diagonal of their common box, 0 for none.
double EvaluateExtrudeDist(const ObeVector<QRxBODY>& wires, const QRxBODY& body);
/// The same; also sets `inside` when a probe point of the wires lies inside the body, and never clears it.
/// From version 3103 the probes are points of each wire's smallest oriented box.
double EvaluateExtrudeDist(const ObeVector<QRxBODY>& wires, const QRxBODY& body, long version, bool& inside);

/// The union of the wires' boxes. The partition is not used.
BBox GetWireSetBBox(const ObeVector<QRxBODY>& wires, ObeRef<QRxPartition> partition);
/// Whether the boxes meet within `tolerance`; never for a first box that is no larger than it on every axis.
bool box_intersects_box_with_tol(BBox first, BBox second, double tolerance);
/// The body's tight box in the plane's frame; both corners at the origin where it cannot be had.
BBox get_body_bounding_box(const QRxBODY& body, const GqGePlane& plane);

/// Keeps, of each part of `part` cut by `tool`, the cell of the tool nearest the plane moved by `depth`.
HuxResult build_intersection_emboss_body(const GqGePlane& plane, double depth, const QRxBODY& part,
                                         const QRxBODY& tool);
/// The same, keeping all the cells with an original face that looks against the normal, or along it.
HuxResult build_intersection_emboss_body_inner_loops(const GqGePlane& plane, double depth,
                                                     const QRxBODY& part, const QRxBODY& tool, bool flip);

// The previews report nothing: one that fails discards its messages and leaves `preview` as it got it.
/// A shell of `depth` on the faces of the part under the planar faces of `profile`, cut to the profile.
void emboss_preview_util1(const QRxBODY& body, const QRxBODY& profile, const GqGeVector3d& direction,
                          double depth, bool alongNormal, ObeRef<QRxPartition> partition, QRxBODY& preview);
/// The same under the profile wires, which it uses up; the preview is the first wire's body.
void emboss_preview_util(const QRxBODY& body, const ObeVector<QRxBODY>& wires,
                         const std::vector<bool>& uniteFlags, const GqGeVector3d& direction, double depth,
                         bool alongNormal, ObeRef<QRxPartition> partition, QRxBODY& preview);
/// A copy of the part whose faces under the wires are replaced by the wires' rectangle in the sketch plane,
/// joined to them by the wires' swept sides.
void emboss_preview_util_cap_with_plane(const QRxBODY& body, ObeVector<QRxBODY> wires,
                                        std::vector<bool> uniteFlags, GqGeVector3d direction, double depth,
                                        double draftAngle, bool keepOrientation,
                                        ObeRef<QRxPartition> partition, QRxBODY& preview);
/// Changes none of its arguments.
void emboss_preview_util_wrap_thicken(const QRxBODY& wire, QRxBODY& body, QRxFACE& face, double thickness);

/// Sweeps each wire in place by `vector` into a sheet of side faces, and unites or subtracts them into the
/// first. A draft angle beyond a right angle fails with 0xE0120101 and leaves `sheet` as it was.
HuxResult make_sheet_body_from_wires(ObeVector<QRxBODY> wires, std::vector<bool> uniteFlags,
                                     GqGeVector3d vector, double draftAngle, QRxBODY& sheet);
/// The closed rectangle in the sketch plane round the wires, along the axes of the plane's frame.
HuxResult make_wires_box_rectangular_body(ObeVector<QRxBODY> wires, ObeRef<QRxPartition> partition,
                                          QRxBODY& rectangle);

}  // namespace qrx
