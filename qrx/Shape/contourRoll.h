#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gqge/arc3d.h"
#include "platform/gqge/matrix3d.h"
#include "platform/hux/result.h"
#include "platform/hux/text.h"
#include "platform/obe/allocator.h"
#include "qrx/session/handles.h"

// The marks by which the host describes its contour rolls before an unfold, and the queries over them.
namespace qrx {

/// The part that an entity plays in a contour roll; any other value is taken as an undefined extent.
enum EContourRollEntityType : std::int32_t {
    kUndefinedExtentFace = 0,
    kStartFace = 1,
    kEndFace = 2,
    kLateralFace = 3,
};

using RollId = std::basic_string<char, std::char_traits<char>, HuxStringAllocator<char>>;

/// Each distinct face gets one mark of the roll's arc, which moves with it. Nothing for no faces.
HuxResult tag_contour_roll_arc(const ObeVector<QRxFACE>& faces, const GqGeCircArc3d& arc);
/// The face's part in the roll; a start or end face marks each of its edges too.
HuxResult tag_contour_roll_data(const QRxFACE& face, EContourRollEntityType type, const RollId& robustId,
                                double neutralRadius, double rollAngle);
/// Each distinct face gets one mark of how far it moves from now on. Nothing for no faces.
HuxResult tag_transform_track_faces(const ObeVector<QRxFACE>& faces);
/// False, changing nothing, where the entity is marked as rolled out already.
bool apply_unroll_attrib(const QRxENTITY& entity, bool stationary);

/// The first arc mark's arc, where the face has since moved.
bool get_contour_roll_arc(const QRxENTITY& entity, GqGeCircArc3d& arc);
bool has_contour_roll_arc(const QRxENTITY& entity);
/// How far the entity moved since its transform-track mark was put on; the matrix stays without one.
bool get_transfromation_matrix(const QRxENTITY& entity, GqGeMatrix3d& matrix);
/// The first extent mark of the roll `robustId`: its part, radius and angle. Type 0 where there is none.
bool get_contour_roll_data(const QRxENTITY& entity, RollId& robustId, EContourRollEntityType& type,
                           double& neutralRadius, double& rollAngle);
bool has_contour_roll_data(const QRxENTITY& entity, RollId& robustId);
bool has_contour_roll_data(const QRxENTITY& entity);
bool has_contour_roll_start_edge_data(const QRxEDGE& edge, RollId& robustId);
bool has_contour_roll_end_edge_data(const QRxEDGE& edge, RollId& robustId);
/// Whether any extent mark of the edge is a start or an end.
bool has_contour_roll_extent_edge_data(const QRxEDGE& edge);
/// The face's first extent mark decides.
bool has_contour_roll_start_face_data(const QRxFACE& face);
bool has_contour_roll_end_face_data(const QRxFACE& face);
bool has_contour_roll_extent_face_data(const QRxFACE& face);
/// Replaces `ids` by the rolls of all the entity's extent marks, in order.
bool get_contour_roll_robustId_data(const QRxENTITY& entity, std::vector<RollId>& ids);
RollId get_contour_roll_face_robustID_data(const QRxFACE& face);
bool get_unroll_data(const QRxENTITY& entity, bool& stationary);
bool is_unrolled_entity(const QRxENTITY& entity);
bool is_unrolled_stationary_entity(const QRxENTITY& entity);

/// Groups the body's faces by arc; new arcs are the caller's. Both lists append, and grow in step.
HuxResult get_contour_roll_entities_arc(const QRxBODY& body, std::vector<GqGeCurve3d*>& arcs,
                                        std::vector<ObeVector<QRxFACE>>& faceGroups);
/// Groups the body's faces and edges by roll: entry i of each list is of the roll ids[i].
HuxResult get_contour_roll_entities_data(const QRxBODY& body, std::vector<RollId>& ids,
                                         std::vector<double>& neutralRadii, std::vector<double>& rollAngles,
                                         std::vector<ObeVector<QRxFACE>>& faceGroups,
                                         std::vector<ObeVector<QRxEDGE>>& edgeGroups);
/// The body's edges, or faces, whose arc is the entity's; false where the entity has no arc.
bool get_matching_contour_roll_edges(const QRxBODY& body, const QRxENTITY& entity, ObeVector<QRxEDGE>& edges);
bool get_matching_contour_roll_faces(const QRxBODY& body, const QRxFACE& face, ObeVector<QRxFACE>& faces);
/// The body's faces, or edges, of the entity's roll; whether the list then holds any.
bool get_all_faces_from_same_cr(const QRxBODY& body, const QRxENTITY& entity, ObeVector<QRxFACE>& faces);
bool get_all_extent_edges_from_same_cr(const QRxBODY& body, const QRxENTITY& entity,
                                       ObeVector<QRxEDGE>& edges);
/// Takes the first unroll mark off every edge and face of the entity's roll; false where it has none.
bool strip_matching_unrolled_entities(const QRxBODY& body, const QRxENTITY& entity);

/// The position of the first equal id, or -1.
int index_of_robust_id(const std::vector<RollId>& ids, const RollId& id);

}  // namespace qrx
