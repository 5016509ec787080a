#pragma once

#include <map>

#include "platform/gqge/matrix3d.h"
#include "platform/hux/result.h"
#include "platform/obe/allocator.h"
#include "platform/obe/ref.h"
#include "qrx/session/handles.h"

class GqGePlane;
class QRxMark;
class QRxPartition;

namespace qrx {

/// Appends the faces whose net change since `mark` is of each kind. A face also changes with its edges.
HuxResult get_affected_faces(const QRxMark& mark, ObeVector<QRxFACE>& deleted, ObeVector<QRxFACE>& changed,
                             ObeVector<QRxFACE>& created);

/// A wire body of copies of the edges, where their bodies' transforms put them. A failure leaves nothing
/// behind.
HuxResult create_wire_body_duplicating_original_edges(ObeVector<QRxEDGE>& edges, QRxBODY& wire,
                                                      ObeRef<QRxPartition> partition);

/// Removes the edges that have the face on both sides, unless they are marked to stay.
HuxResult remove_dangling_edges_from_face(const QRxFACE& face);

/// Replaces the splines of the entity's faces, edges or both by analytic equations that fit within
/// `tolerance`.
HuxResult simplify_single_entity(const QRxENTITY& entity, bool surfaces, bool curves, double tolerance);

/// Runs the legacy healer. False at its first failure.
bool BodyAutoHeal(const QRxBODY& body);

/// Stitches the sheets, which it uses up, across gaps of up to 0.1, and appends a body in `partition` for
/// each lump. A failure appends nothing.
HuxResult StitchSurfaces(ObeVector<QRxBODY>& sheets, ObeVector<QRxBODY>& openBodies,
                         ObeVector<QRxBODY>& solidBodies, const ObeRef<QRxPartition>& partition);

/// Each component lies in [0, 1].
bool assign_rgb_color_to_body(QRxBODY& body, double red, double green, double blue);

/// Always false, as hosts expect. `all_edges_planar` is the real test.
bool are_edges_coplanar(ObeVector<QRxEDGE>& edges);

bool is_custom_attrib(const QRxENTITY& entity);
/// False unless the entity is a custom attribute with a definition.
bool get_custom_attrib_type_name(const QRxENTITY& entity, const char*& name);

/// Both maps are replaced, also by a failure. See `copy_body_with_list`.
HuxResult copy_body_and_get_entity_mapping(const QRxBODY& body, QRxBODY& copy,
                                           std::map<QRxENTITY, QRxENTITY>& sourceToCopy,
                                           std::map<QRxENTITY, QRxENTITY>& copyToSource,
                                           const ObeRef<QRxPartition>& partition,
                                           bool shallowInSamePartition);

/// A single-sided parallelogram on the corner `third`, with the normal (first - third) x (second - third).
HuxResult make_bounding_face(const ObeRef<QRxPartition>& partition, const GqGePoint3d& first,
                             const GqGePoint3d& second, const GqGePoint3d& third, QRxBODY& body);
/// The unit square of the plane's coordinates; null on failure.
QRxBODY make_body_from_plane(const ObeRef<QRxPartition>& partition, const GqGePlane& plane);

/// The transform that is pending on the body. False for null.
bool GetBodyTransform(QRxBODY body, GqGeMatrix3d& matrix);

/// Has no effect: the kernel keeps no box that could go stale.
void ResetEntityBoundingBoxes(QRxENTITY entity);

}  // namespace qrx
