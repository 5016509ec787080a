#pragma once

#include "platform/gqge/bBox.h"
#include "platform/gqge/plane.h"
#include "platform/hux/result.h"
#include "platform/obe/allocator.h"
#include "qrx/session/handles.h"

// How a closed rib profile was made from an open one, kept on the profile's wire body as a set of bits. The
// setters only add bits. Without the attribute every query answers false, `IsProfileTypeUnknown` too.
namespace qrx {

bool IsProfileTypeMatchInside(const QRxBODY& profile);
bool IsProfileTypeMatchOutside(const QRxBODY& profile);
bool IsProfileTypeFlipped(const QRxBODY& profile);
/// Whether the body has the attribute with no bit set.
bool IsProfileTypeUnknown(const QRxBODY& profile);

void SetProfileTypeMatchInside(const QRxBODY& profile);
void SetProfileTypeMatchOutside(const QRxBODY& profile);
void SetProfileTypeFlipped(const QRxBODY& profile);
/// Adds another attribute with no bit set, whatever the body has; the queries and setters keep using the
/// oldest.
void create_profile_type_attrib(const QRxBODY& profile);

/// The rectangle, in the frame of `plane` (its origin and axes, z along its normal), that the plane's section
/// of the part's bounding box covers; with `addWholeBox` it also covers the whole bounding box, mapped into
/// that frame. The box has z from 0 to 0. Bodies made on the way live in the partition of `profile`.
///
/// A null plane, profile or part succeeds with nothing done. Where the plane misses the bounding box the call
/// fails with the kernel's error, unless `addWholeBox` is set; `failWithoutSlice` then fails with
/// 0xE0120145 instead of going on with the bounding box alone. `sliceBoxMade` and `wholeBoxAdded` are only
/// ever set to true.
HuxResult calculatePlanarSliceBox(const GqGePlane* plane, QRxBODY& profile, QRxBODY& part, bool addWholeBox,
                                  bool failWithoutSlice, bool& sliceBoxMade, bool& wholeBoxAdded, BBox& box);

/// Closes an open profile against the part's extent in the sketch plane: its free ends inside the slice box
/// (or `givenBox`, or `sliceBox`; doubled about its centre unless `keepBoxSize` or `useGivenBox`) run out
/// along their tangents to the box, and a polyline round the box's corners, `closeForward` or the other way,
/// joins them. `profile` becomes the closed profile, a new wire body in model coordinates; the input body is
/// deleted. On a failure `profile` is null where its body was deleted, and otherwise as it was. A null plane
/// fails with 0xE0120145.
HuxResult create_to_next_terminating_profile(const GqGePlane* plane, QRxBODY& profile, QRxBODY& part,
                                             bool closeForward, bool useGivenBox, BBox givenBox,
                                             ObeVector<GqGePoint3d>& startPoints,
                                             ObeVector<GqGePoint3d>& endPoints,
                                             ObeVector<GqGePoint3d>& closingPoints, const BBox& sliceBox,
                                             bool useSliceBox, bool keepBoxSize);

/// Whether the walk along the wire that leaves the vertex nearest `from` towards the vertex nearest
/// `towards` meets `a` before `b`; both must lie on one edge (0xE012017B otherwise, as for points that
/// coincide, a walk into a branch, or a walk that never reaches them).
HuxResult disambiguate_two_points_on_traversals(const GqGePoint3d& a, const GqGePoint3d& b,
                                                const QRxBODY& wire, const GqGePoint3d& from,
                                                const GqGePoint3d& towards, bool& aFirst);

/// The point of the edge nearest `point`. Fails for a null edge or one without a curve, leaving `closest`.
HuxResult find_cls_pton_edge(GqGePoint3d point, const QRxEDGE& edge, GqGePoint3d& closest);

/// Keeps the part of a closed planar profile that lies on the side of the side points of an axis in the
/// sketch plane. Where the axis does not cross the profile, `trimmed` is the profile itself; otherwise it is
/// a new wire body in model coordinates, or null where nothing is left (0xE0120145). `sideDirA`, then
/// `sideDirB`, choose the side where both side points lie on the axis. The profile is never changed. A null
/// plane fails with 0xE012017B.
HuxResult trim_profile_to_axis(QRxBODY& profile, const GqGePlane* plane, GqGePoint3d sidePointA,
                               GqGePoint3d sidePointB, GqGeVector3d sideDirA, GqGeVector3d sideDirB,
                               GqGePoint3d axisPoint, GqGeVector3d axisDirection, QRxBODY& trimmed);

}  // namespace qrx
