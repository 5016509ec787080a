#pragma once

#include <cstdint>

#include "platform/gqge/point3d.h"
#include "platform/gqge/vector3d.h"
#include "platform/obe/allocator.h"
#include "qrx/session/handles.h"

namespace qrx {

/// The side of a flat pattern that a face lies on. A face with both marks is a front face.
enum EFaceType : std::int32_t { eUndefinedFace = 0, eFrontFace = 1, eBackFace = 2 };

/// Both add the plate id to those that the face has.
void set_flat_pattern_front_face(const QRxFACE& face, bool rigid, unsigned long long plateId);
void set_flat_pattern_back_face(const QRxFACE& face, bool rigid, unsigned long long plateId);
/// Both leave the plate ids and the rigidity as they are.
void remove_flat_pattern_front_face_attrib(const QRxFACE& face);
void remove_flat_pattern_back_face_attrib(const QRxFACE& face);
EFaceType get_flat_pattern_face_type(const QRxFACE& face);
bool is_flat_pattern_front_face(const QRxFACE& face);
bool is_flat_pattern_back_face(const QRxFACE& face);
bool is_flat_pattern_front_or_back_face(const QRxFACE& face);
/// Always true; an unmarked face is rigid.
bool is_flat_pattern_plate_rigid(const QRxFACE& face, bool& rigid);
/// The lowest of the face's plate ids; false if it has none.
bool get_flat_pattern_plate_id(const QRxFACE& face, unsigned long long& plateId);
/// Adds the plate id of each face to `plateIds`, which ends up sorted and without repeats.
void get_flat_pattern_plates(const QRxBODY& body, ObeVector<unsigned long long>& plateIds);
/// Both empty `faces` first.
void get_flat_pattern_plate_faces(const QRxBODY& body, unsigned long long plateId, bool back,
                                  ObeVector<QRxFACE>& faces);
void get_bend_faces(const QRxENTITY& entity, bool back, ObeVector<QRxFACE>& faces);

/// Both replace the entity's bend order; false only for a null entity.
bool AttachBendOrderAttrib(const QRxENTITY& entity, std::uint32_t order);
bool UpdateBendOrder(const QRxENTITY& entity, std::uint32_t order);
bool GetBendOrder(const QRxENTITY& entity, std::uint32_t& order);

/// Adds one more mark; the others read and remove the oldest.
void set_A_Side_Face(const QRxFACE& face, std::uint32_t value);
bool is_A_Side_Face(const QRxFACE& face, std::uint32_t& value);
void remove_A_Side_Face(const QRxFACE& face);

void set_refoldedpunchface_attrib(const QRxENTITY& entity);
bool get_refoldedpunchface_attrib(const QRxENTITY& entity);
void set_bend_centerline_is_from_bend_part_feature(const QRxEDGE& edge);
bool is_bend_centerline_from_bend_part_feature(const QRxEDGE& edge);

bool is_detail_edge_attrib(const QRxENTITY& entity);
void remove_detail_edge_attrib(const QRxENTITY& entity);
bool is_nobendrelief_attrib(const QRxENTITY& entity);
void remove_nobendrelief_attrib(const QRxENTITY& entity);

void SetLoftedFlangeNotchData(const QRxENTITY& entity, bool flag);
bool GetLoftedFlangeNotchData(const QRxENTITY& entity, bool& flag);
/// Whether there was a mark.
bool RemoveLoftedFlangeNotchData(const QRxENTITY& entity);

bool is_bendcenter_edge(const QRxEDGE& edge);
bool is_cosmetic_centerline_edge(const QRxEDGE& edge);
bool is_bendextent_edge(const QRxEDGE& edge);
/// Removes the toolkit's temporary no-merge mark and its extent mark.
void remove_cut_normal_attribs(const QRxEDGE& edge);

/// Removes the unfold's flat-bend records from the body and all below it; every other attribute stays.
void strip_sheetmetal_attribs(QRxBODY body);

/// Whether the surfaces of the two faces coincide or are offsets of one another (parallel planes, coaxial
/// cylinders or cones, concentric spheres or tori); `distance` is then how far apart they lie, never
/// negative. Otherwise false, and `distance` holds whatever the kernel wrote.
bool is_offset_face(const QRxFACE& first, const QRxFACE& second, double& distance);

/// The outward normal of the face at a point of it, also at a point where its surface has no normal of its
/// own, such as a cone's apex, where it is the limit. `GqGeVector3d::kIdentity` for a null face, or where the
/// surface gives none.
GqGeVector3d get_normal_at_singularity(const QRxFACE& face, const GqGePoint3d& point);

}  // namespace qrx
