#pragma once

#include "platform/gqge/bBox.h"
#include "platform/gqge/plane.h"
#include "platform/hux/result.h"
#include "platform/obe/allocator.h"
#include "platform/obe/ref.h"
#include "qrx/session/handles.h"

// How a closed rib profile was made from an open one, kept on the profile's wire body as a set of bits. The
// setters only add bits. Without the attribute every query answers false, `IsProfileTypeUnknown` too.
class QRxPartition;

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

/// Marks a profile entity with the kind of the rib tool's faces that it makes: 1 with `firstKind`, else 2.
void CreateFaceTypeAttribute(const QRxENTITY& entity, bool firstKind);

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

/// The closed outline of a rib of `thickness` drawn from `profile` in the sketch plane: the profile and its
/// offset towards tangent x normal (the plane's normal, or its opposite with `flip`), joined at their ends by
/// straight links; symmetric, half the thickness to each side and the two offsets joined. A closed profile
/// gives two loops instead: outBodies holds a copy of the profile and its offset (one-sided, where a slice
/// box was made), or the two offsets. With `extendToBox` the open wires first run out to the slice box of the
/// part (or `givenBox`, or `sliceBox`; doubled unless `useGivenBox`). `profile` becomes the outline, or the
/// offset of a closed profile, in model coordinates, and is appended to outBodies.
///
/// Fails with 0xE0120145: line 1617 where the first offset cannot be made (a thickness below resabs too),
/// line 1134 where the links cross, line 0 for a null plane. On a failure `profile` is null where its body
/// was deleted, and otherwise as it was.
HuxResult create_offset_profile(const GqGePlane* plane, bool extendToBox, double thickness, bool symmetric,
                                bool flip, bool useGivenBox, BBox givenBox, QRxBODY& profile,
                                ObeVector<QRxBODY>& outBodies, QRxBODY& part,
                                ObeVector<GqGePoint3d>& firstOffsetPoints,
                                ObeVector<GqGePoint3d>& secondOffsetPoints,
                                ObeVector<GqGePoint3d>& startPoints, ObeVector<GqGePoint3d>& endPoints,
                                const BBox& sliceBox, bool useSliceBox);

/// A new wire body at `distance` from a planar wire, towards tangent x `normal`, made in `partition`. A body
/// without a wire fails with 0xE0120155; an offset that leaves no wire succeeds.
HuxResult offset_planar_wire(const QRxBODY& wire, GqGeVector3d normal, double distance, QRxBODY& out,
                             ObeRef<QRxPartition> partition);

/// A circle in the plane of a planar wire, about the point of that plane that the wire's plane gives, of
/// radius half the diagonal of the wire's box plus `distance`. 0xE012017A where the wire has no plane.
HuxResult create_approx_offset_circle(const QRxBODY& wire, double distance, QRxBODY& out);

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
