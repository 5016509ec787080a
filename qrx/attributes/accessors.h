#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/obe/allocator.h"
#include "qrx/attributes/flatPatternBodyType.h"
#include "qrx/session/handles.h"

class ObeDatabase;
struct QRxLineStyleData;

// One function for each question about the library's own attributes, or change to them. Readers and removers
// take an entity's oldest attribute of the kind; a reader that answers false leaves its outputs alone, unless
// it says otherwise. A `strip_all` takes in everything below the entity.

namespace qrx {

void remove_attrib(QRxATTRIB attrib);
/// Removes every attribute of the kinds under `QRxAttribDef`.
void strip_qr_attribs(const QRxBODY& body);

/// Adds one more mark.
void add_emboss_original_face_attrib(QRxFACE face);

/// Adds one more mark.
void add_sheet_metal_plate_body_attrib(QRxENTITY entity);
bool has_sheet_metal_plate_body_attrib(QRxENTITY entity);
void strip_all_sheet_metal_plate_body_attribs(QRxENTITY entity);

/// Keeps a mark that is there. Always true.
bool attribute_bend_extent_edge(QRxEDGE edge, bool flag);
bool has_bend_extent_edge_attrib(QRxEDGE edge);

/// Adds one more bend group.
void set_bend_attrib(const QRxENTITY& entity, std::int32_t groupId);
/// 0 for none.
std::int32_t get_bend_attrib_data(const QRxENTITY& entity);
void strip_all_bend_group_ID_attribs(QRxENTITY entity);

/// Replaces the edge's ids.
void set_bendextent_progenitor_tagid_attrib(const QRxEDGE& edge, const ObeVector<std::int32_t>& tagIds);
void get_bendextent_progenitor_tagids(const QRxEDGE& edge, ObeVector<std::int32_t>& tagIds);

/// Replaces the coedge's attribute.
void set_bendextentplane_attrib(const QRxCOEDGE& coedge, bool flag, std::uint32_t number, double value);
QRxATTRIB get_bendextentplane_attrib(QRxCOEDGE coedge);
bool get_bendextentplane_attrib_data(const QRxCOEDGE& coedge, bool& flag, std::uint32_t& number,
                                     double& value);

/// Keeps tags that are there.
void set_cutxBend_attrib(const QRxENTITY& entity, int firstTag, int secondTag);
bool get_cutxBend_attrib_data(const QRxENTITY& entity, int& firstTag, int& secondTag);
void remove_cutxBend_attrib(const QRxENTITY& entity);

/// Replaces the entity's number.
void set_face_track_attrib(const QRxENTITY& entity, int trackNumber);
bool get_trackface_attrib_data(const QRxENTITY& entity, int& trackNumber);
void strip_all_track_face_attribs(QRxENTITY entity);

/// Replaces the entity's unfold method.
void set_unfoldinfo_attrib(const QRxENTITY& entity, bool flag, const std::wstring& first,
                           const std::wstring& second);
/// False, with `flag` false and `first` empty, also where the stored flag is not set.
bool get_unfoldinfo_attrib_data(const QRxENTITY& entity, bool& flag, std::wstring& first,
                                std::wstring& second);
/// Whether there was one.
bool remove_unfoldinfo_attrib(const QRxENTITY& entity);

/// Both setters keep a mark that is there.
void set_render_attrib(const QRxENTITY& entity);
bool has_render_attrib(const QRxENTITY& entity);
void set_roll_extent(const QRxEDGE& edge);
bool is_roll_extent(const QRxEDGE& edge);

void set_FlatPatternVis_attrib(const QRxENTITY& entity, AttrTypes::EFlatPatternBodyType type, bool visible);
/// An unmarked entity gives type 0, visible.
bool Get_FlatPatternVis(QRxENTITY entity, AttrTypes::EFlatPatternBodyType& type, bool& visible);
bool has_FlatPatternVis_attrib(const QRxENTITY& entity);
void remove_FlatPatternVis_attrib(const QRxENTITY& entity);

/// Adds one more attribute.
void set_entity_quality_attrib(const QRxENTITY& entity, bool good);
void is_entity_quality_attrib_set(const QRxENTITY& entity, bool& set, bool& good);
void remove_quality_attrib(const QRxENTITY& entity);
void strip_all_entity_quality_attribs(QRxENTITY entity);

/// Adds one more attribute, with the state 1 for `first`, else 2 for `second`, else 0.
void set_entity_CRE_quality_attrib(const QRxENTITY& entity, bool first, bool second);
void is_entity_CRE_quality_attrib_set(const QRxENTITY& entity, bool& set, bool& isOne, bool& isZero);
void remove_CRE_quality_attrib(const QRxENTITY& entity);

/// Appends them all.
void get_entity_analysis_tags(const QRxENTITY& entity, std::vector<std::uint32_t>& tags);
void remove_entity_analysis_tags(const QRxENTITY& entity);
/// While set, analysis tags are neither copied, moved nor saved.
void disallow_copy_analysis_attrib(bool disallow);

/// An unmarked entity gives a null progenitor.
bool get_ATTRIB_QRX_WrapperEntityProgenitor_data(const QRxENTITY& entity, QRxENTITY& progenitor,
                                                 double& value);
bool is_attrib_wrapper_entity_progenitor(QRxATTRIB attrib);

/// These three take the attribute itself. Anything else has an empty id, and takes none.
bool is_ATTRIB_QRX_UF_RobustPosition_Track(const QRxENTITY& attrib);
std::string get_UF_RobustPosition_Track_robust_id(const QRxENTITY& attrib);
void set_UF_RobustPosition_Track_robust_id(const QRxENTITY& attrib, const std::string& robustId);
void strip_ATTRIB_QRX_UF_RobustPosition_Track_attribs(const QRxBODY& body);

/// Replaces the entity's context. The host keeps `database` alive for as long as the entity has it.
void AddBodyManagementContext(QRxENTITY entity, ObeDatabase* database, std::uint32_t id);
bool HasBodyManagementContext(QRxENTITY entity);
ObeDatabase* GetBodyManagementContextDatabase(QRxENTITY entity);
/// 0 without a context, and 9999 for a null entity.
std::uint32_t GetBodyManagementContextId(QRxENTITY entity);
void RemoveBodyManagementContext(QRxENTITY entity);

bool has_graphics_info(QRxENTITY entity);
/// Switching the colour off keeps the stored one, which the getter still gives.
void set_graphics_info_color(QRxENTITY entity, bool set, double red, double green, double blue, double alpha);
bool get_graphics_info_color(QRxENTITY entity, bool& set, double& red, double& green, double& blue,
                             double& alpha);
void set_graphics_info_LineType(QRxENTITY entity, bool firstFlag, bool secondFlag, bool thirdFlag,
                                const QRxLineStyleData& style);
bool get_graphics_info_LineType(QRxENTITY entity, bool& firstFlag, bool& secondFlag, bool& thirdFlag,
                                QRxLineStyleData& style);

/// Removes the decals from the faces.
void StripDecalAttributes(const QRxBODY& body);

}  // namespace qrx
