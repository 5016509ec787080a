/*
 * Reads, writes and removes typed attributes on model entities, with one thin function for each
 * question or change. A handle is turned into its kernel entity by `entity_of`, and a template
 * helper then does the work for the attribute kind. The helper that a setter uses decides what a
 * second call does: `add_attrib` puts another attribute beside the first, `ensure_attrib` keeps
 * what is held, and `replace_attrib` and `assign_attrib` give the new values. Because single-value
 * readers take the oldest attribute, an added one stays unseen while an older one is there. Colour
 * and line style share one `Style` attribute.
 */
#include "qrx/attributes/accessors.h"

#include "platform/vek/model/topology.h"
#include "qrx/attributes/bendKinds.h"
#include "qrx/attributes/displayKinds.h"
#include "qrx/attributes/faceMarkKinds.h"
#include "qrx/attributes/positionTrackKinds.h"
#include "qrx/attributes/qualityKinds.h"
#include "qrx/attributes/unfoldKinds.h"

namespace qrx {
namespace {

using Context = QRxBodyManagementContextAttribDef;
using PlateBody = QRxSheetMetalPlateBodyAttribDef;
using ProgenitorTags = QRxBendExtentEdgeProgenitorTagIdsAttribDef;
using RobustTrack = QRxUFRobustPositionTrackAttribDef;
using Style = QRxAltrepStyleAttribDef;
using UnfoldMethod = QRxUnfoldMethodInfoAttribDef;
using Visibility = QRxFlatPatternVisAttribDef;

// Keeps a null entity apart from one without a context, which reads as 0. A context that was
// stored with either number reads the same, so ask `HasBodyManagementContext` when the difference
// matters.
constexpr std::uint32_t kContextIdOfNull = 9999;

/// Gives the owner's oldest attribute of the kind these values, or adds one with them.
template <class Kind, class... Values>
void assign_attrib(ENTITY* owner, const Values&... values) {
    // Only the oldest attribute is written. If the owner has several of the kind, the later ones
    // keep their values.
    if (ATTRIB_CUSTOM* attrib = find_attrib<Kind>(owner).first) {
        // The whole definition is assigned from a freshly built one, so a field that `values` does
        // not cover goes back to what the constructor gives it.
        edit_attrib<Kind>(attrib, [&](Kind* def) { *def = Kind(values...); });
    } else {
        add_attrib<Kind>(owner, values...);
    }
}

// Changes one bit and leaves the others. With a flag of value 2, flags of 5 become 7 when it goes
// on, and 7 becomes 5 when it goes off.
void set_flag(Style& style, Style::Flag flag, bool on) {
    style.flags = on ? style.flags | flag : style.flags & ~flag;
}

}  // namespace

void remove_attrib(QRxATTRIB attrib) { remove_vek_attrib(xqrx::GetPointer(attrib)); }
// Strips by the common base class, so a new kind derived from `QRxAttribDef` is covered without a
// change here.
void strip_qr_attribs(const QRxBODY& body) { strip_attribs_recurse<QRxAttribDef>(entity_of(body)); }

void add_emboss_original_face_attrib(QRxFACE face) {
    add_attrib<QRxEmbossOriginalFaceAttribDef>(entity_of(face));
}

void add_sheet_metal_plate_body_attrib(QRxENTITY entity) { add_attrib<PlateBody>(entity_of(entity)); }
bool has_sheet_metal_plate_body_attrib(QRxENTITY entity) { return find_attrib_def<PlateBody>(entity); }
void strip_all_sheet_metal_plate_body_attribs(QRxENTITY entity) {
    strip_attribs_recurse<PlateBody>(entity_of(entity));
}

// `flag` counts only when the edge has no mark yet. A second call with the other value leaves the
// first one stored, and the answer does not show it.
bool attribute_bend_extent_edge(QRxEDGE edge, bool flag) {
    ensure_attrib<QRxBendExtentEdgeAttribDef>(entity_of(edge), flag);
    return true;
}

bool has_bend_extent_edge_attrib(QRxEDGE edge) { return find_attrib_def<QRxBendExtentEdgeAttribDef>(edge); }

// After groups 3 and then 5 are set on one entity, `get_bend_attrib_data` still gives 3. Strip the
// old group first if the new one is to be read.
void set_bend_attrib(const QRxENTITY& entity, std::int32_t groupId) {
    add_attrib<QRxBendGroupIDAttribDef>(entity_of(entity), groupId);
}

std::int32_t get_bend_attrib_data(const QRxENTITY& entity) {
    const auto* group = find_attrib_def<QRxBendGroupIDAttribDef>(entity);
    // A stored group 0 cannot be told from no group at all.
    return group ? group->groupId : 0;
}

void strip_all_bend_group_ID_attribs(QRxENTITY entity) {
    strip_attribs_recurse<QRxBendGroupIDAttribDef>(entity_of(entity));
}

// Uses the in-place helper, so an edge that already has an attribute keeps it and only its id list
// changes.
void set_bendextent_progenitor_tagid_attrib(const QRxEDGE& edge, const ObeVector<std::int32_t>& tagIds) {
    assign_attrib<ProgenitorTags>(entity_of(edge), tagIds);
}

void get_bendextent_progenitor_tagids(const QRxEDGE& edge, ObeVector<std::int32_t>& tagIds) {
    read_attrib(edge, &ProgenitorTags::tagIds, tagIds);
}

void set_bendextentplane_attrib(const QRxCOEDGE& coedge, bool flag, std::uint32_t number, double value) {
    replace_attrib<QRxBendExtentPlaneAttribDef>(entity_of(coedge), flag, number, value);
}

QRxATTRIB get_bendextentplane_attrib(QRxCOEDGE coedge) {
    return xqrx::MakeCurrency(find_attrib<QRxBendExtentPlaneAttribDef>(entity_of(coedge)).first);
}

bool get_bendextentplane_attrib_data(const QRxCOEDGE& coedge, bool& flag, std::uint32_t& number,
                                     double& value) {
    const auto* plane = find_attrib_def<QRxBendExtentPlaneAttribDef>(coedge);
    if (plane) std::tie(flag, number, value) = std::tie(plane->flag, plane->number, plane->value);
    return plane != nullptr;
}

// To change a pair that is there, call `remove_cutxBend_attrib` first; otherwise the new tags are
// dropped without notice.
void set_cutxBend_attrib(const QRxENTITY& entity, int firstTag, int secondTag) {
    ensure_attrib<QRxCutXBendTagAttribDef>(entity_of(entity), firstTag, secondTag);
}

bool get_cutxBend_attrib_data(const QRxENTITY& entity, int& firstTag, int& secondTag) {
    const auto* tags = find_attrib_def<QRxCutXBendTagAttribDef>(entity);
    if (tags) std::tie(firstTag, secondTag) = std::tie(tags->firstTag, tags->secondTag);
    return tags != nullptr;
}

void remove_cutxBend_attrib(const QRxENTITY& entity) {
    remove_first_attrib<QRxCutXBendTagAttribDef>(entity_of(entity));
}

void set_face_track_attrib(const QRxENTITY& entity, int trackNumber) {
    replace_attrib<QRxTrackFaceAttribDef>(entity_of(entity), trackNumber);
}
bool get_trackface_attrib_data(const QRxENTITY& entity, int& trackNumber) {
    // The member pointer names both the attribute kind and the field to copy out, so no separate
    // lookup is needed here.
    return read_attrib(entity, &QRxTrackFaceAttribDef::trackNumber, trackNumber);
}
void strip_all_track_face_attribs(QRxENTITY entity) {
    strip_attribs_recurse<QRxTrackFaceAttribDef>(entity_of(entity));
}

void set_unfoldinfo_attrib(const QRxENTITY& entity, bool flag, const std::wstring& first,
                           const std::wstring& second) {
    // Removing first means that a single old attribute is not edited but gives way to a new one.
    // If the entity has two, the older goes and the other is overwritten by the assignment, so no
    // outdated values are left in front of the new ones.
    remove_unfoldinfo_attrib(entity);
    // The flag is stored as a small integer, 0 or 1, because the field must also be able to hold
    // the unset state that the getter checks for.
    assign_attrib<UnfoldMethod>(entity_of(entity), static_cast<std::int8_t>(flag), first, second);
}

bool get_unfoldinfo_attrib_data(const QRxENTITY& entity, bool& flag, std::wstring& first,
                                std::wstring& second) {
    // These two are cleared before the lookup, so they are defined on every path. `second` is
    // written only on success and otherwise keeps the caller's text.
    flag = false;
    first.clear();
    const auto* method = find_attrib_def<UnfoldMethod>(entity);
    // An attribute whose flag is `kNotSet` or higher is treated like a missing one, even if it
    // holds texts.
    if (!method || method->methodFlag >= UnfoldMethod::kNotSet) return false;
    flag = method->methodFlag == 1;
    first = method->firstText;
    second = method->secondText;
    return true;
}

bool remove_unfoldinfo_attrib(const QRxENTITY& entity) {
    return remove_first_attrib<UnfoldMethod>(entity_of(entity));
}

void set_render_attrib(const QRxENTITY& entity) { ensure_attrib<QRxRenderDataAttribDef>(entity_of(entity)); }
bool has_render_attrib(const QRxENTITY& entity) { return find_attrib_def<QRxRenderDataAttribDef>(entity); }
void set_roll_extent(const QRxEDGE& edge) { ensure_attrib<QRxRollExtentsAttribDef>(entity_of(edge)); }
bool is_roll_extent(const QRxEDGE& edge) { return find_attrib_def<QRxRollExtentsAttribDef>(edge); }

void set_FlatPatternVis_attrib(const QRxENTITY& entity, AttrTypes::EFlatPatternBodyType type, bool visible) {
    // `attrib` is what can be edited, and `held` is the read-only view of its definition; `held`
    // is null when the entity is unmarked.
    const auto [attrib, held] = find_attrib<Visibility>(entity_of(entity));
    // With the same body type only the visibility changes, and the attribute itself stays. An
    // unmarked entity, or one with another type, takes the replacing path.
    if (held && held->bodyType == type) {
        edit_attrib<Visibility>(attrib, [=](Visibility* def) { def->visible = visible; });
    } else {
        replace_attrib<Visibility>(entity_of(entity), type, visible);
    }
}

bool Get_FlatPatternVis(QRxENTITY entity, AttrTypes::EFlatPatternBodyType& type, bool& visible) {
    const auto* held = find_attrib_def<Visibility>(entity);
    type = held ? held->bodyType : AttrTypes::eUnknownFlatPatternBody;
    // Anything without a mark counts as visible, so only a stored false hides an entity. Both
    // outputs are written whatever the answer is.
    visible = !held || held->visible;
    return held != nullptr;
}

bool has_FlatPatternVis_attrib(const QRxENTITY& entity) { return find_attrib_def<Visibility>(entity); }
void remove_FlatPatternVis_attrib(const QRxENTITY& entity) {
    remove_first_attrib<Visibility>(entity_of(entity));
}

// An earlier verdict stays in front: after true and then false, the reader still gives true until
// `remove_quality_attrib` has taken the older one away.
void set_entity_quality_attrib(const QRxENTITY& entity, bool good) {
    add_attrib<QRxEntityQualityAttribDef>(entity_of(entity), good);
}

void is_entity_quality_attrib_set(const QRxENTITY& entity, bool& set, bool& good) {
    // Needed because the read leaves `good` alone when there is no attribute, and the caller would
    // then see its own old value.
    good = false;
    set = read_attrib(entity, &QRxEntityQualityAttribDef::good, good);
}

void remove_quality_attrib(const QRxENTITY& entity) {
    remove_first_attrib<QRxEntityQualityAttribDef>(entity_of(entity));
}
void strip_all_entity_quality_attribs(QRxENTITY entity) {
    strip_attribs_recurse<QRxEntityQualityAttribDef>(entity_of(entity));
}

void set_entity_CRE_quality_attrib(const QRxENTITY& entity, bool first, bool second) {
    // `first` wins when both are true, so (true, true) stores 1, (false, true) stores 2 and
    // (false, false) stores 0.
    add_attrib<QRxCREEntityQualityAttribDef>(entity_of(entity), first ? 1 : (second ? 2 : 0));
}

// State 2 has no output of its own: it shows as `set` true with `isOne` and `isZero` both false.
// Without an attribute all three are false.
void is_entity_CRE_quality_attrib_set(const QRxENTITY& entity, bool& set, bool& isOne, bool& isZero) {
    const auto* quality = find_attrib_def<QRxCREEntityQualityAttribDef>(entity);
    set = quality != nullptr;
    isOne = quality && quality->state == 1;
    isZero = quality && quality->state == 0;
}

void remove_CRE_quality_attrib(const QRxENTITY& entity) {
    remove_first_attrib<QRxCREEntityQualityAttribDef>(entity_of(entity));
}

void get_entity_analysis_tags(const QRxENTITY& entity, std::vector<std::uint32_t>& tags) {
    // This kind may occur many times on one entity, so all of its attributes are read instead of
    // the oldest. `tags` is not cleared first.
    for (const auto& [attrib, def] : find_all_attribs<QRxCEEntityAnalysisAttribDef>(entity_of(entity)))
        tags.push_back(def->tag);
}

void remove_entity_analysis_tags(const QRxENTITY& entity) {
    strip_attribs<QRxCEEntityAnalysisAttribDef>(entity_of(entity));
}
// The switch is a static field of the kind, so it acts on the tags of all entities at once and
// stays until it is set again. A caller that turns it on for one operation has to turn it off
// afterwards.
void disallow_copy_analysis_attrib(bool disallow) { QRxCEEntityAnalysisAttribDef::s_disallowed = disallow; }

bool get_ATTRIB_QRX_WrapperEntityProgenitor_data(const QRxENTITY& entity, QRxENTITY& progenitor,
                                                 double& value) {
    // A null entity leaves both outputs untouched, whereas an unmarked one sets `progenitor` to
    // null and leaves only `value` alone.
    if (entity.IsNULL()) return false;
    const auto* origin = find_attrib_def<QRxWrapperEntityProgenitorAttribDef>(entity);
    progenitor = origin ? xqrx::MakeCurrency(origin->progenitor) : QRxENTITY();
    if (origin) value = origin->value;
    return origin != nullptr;
}

// Tests the attribute that is passed in, not whether some entity carries such an attribute.
bool is_attrib_wrapper_entity_progenitor(QRxATTRIB attrib) {
    return attrib_def_of<QRxWrapperEntityProgenitorAttribDef>(entity_of(attrib));
}

bool is_ATTRIB_QRX_UF_RobustPosition_Track(const QRxENTITY& attrib) {
    return attrib_def_of<RobustTrack>(entity_of(attrib));
}

std::string get_UF_RobustPosition_Track_robust_id(const QRxENTITY& attrib) {
    const RobustTrack* track = attrib_def_of<RobustTrack>(entity_of(attrib));
    return track ? track->robustId : std::string();
}

void set_UF_RobustPosition_Track_robust_id(const QRxENTITY& attrib, const std::string& robustId) {
    if (const RobustTrack* track = attrib_def_of<RobustTrack>(entity_of(attrib))) {
        // The definition found above is read-only, so the change goes through the attribute that
        // it belongs to. An entity of another kind never gets this far.
        edit_attrib<RobustTrack>(track->get_attrib(), [&](RobustTrack* def) { def->robustId = robustId; });
    }
}

void strip_ATTRIB_QRX_UF_RobustPosition_Track_attribs(const QRxBODY& body) {
    strip_attribs_recurse<RobustTrack>(entity_of(body));
}

void AddBodyManagementContext(QRxENTITY entity, ObeDatabase* database, std::uint32_t id) {
    replace_attrib<Context>(entity_of(entity), database, id);
}

bool HasBodyManagementContext(QRxENTITY entity) { return find_attrib_def<Context>(entity); }

ObeDatabase* GetBodyManagementContextDatabase(QRxENTITY entity) {
    const auto* context = find_attrib_def<Context>(entity);
    return context ? context->database : nullptr;
}

std::uint32_t GetBodyManagementContextId(QRxENTITY entity) {
    // Tested before the lookup, because after it a null entity could not be told from an unmarked
    // one.
    if (entity.IsNULL()) return kContextIdOfNull;
    const auto* context = find_attrib_def<Context>(entity);
    return context ? context->id : 0;
}

void RemoveBodyManagementContext(QRxENTITY entity) { remove_first_attrib<Context>(entity_of(entity)); }

bool has_graphics_info(QRxENTITY entity) { return find_attrib_def<Style>(entity); }

// Adds a `Style` if there is none, even when `set` is false. From then on `has_graphics_info` and
// `get_graphics_info_LineType` answer true as well, since they look for the same attribute.
void set_graphics_info_color(QRxENTITY entity, bool set, double red, double green, double blue,
                             double alpha) {
    edit_attrib<Style>(ensure_attrib<Style>(entity_of(entity)).first, [&](Style* style) {
        set_flag(*style, Style::kColorSet, set);
        if (set) style->color = {red, green, blue, alpha};
    });
}

// The answer says whether a `Style` exists, and `set` whether its colour is switched on. An entity
// that was given only a line style therefore answers true without necessarily having a colour.
bool get_graphics_info_color(QRxENTITY entity, bool& set, double& red, double& green, double& blue,
                             double& alpha) {
    const auto* style = find_attrib_def<Style>(entity);
    set = style && (style->flags & Style::kColorSet);
    // `tuple_cat` turns the stored colour into a tuple, so that its four parts can be assigned to
    // the outputs in the order in which the setter stored them.
    if (style) std::tie(red, green, blue, alpha) = std::tuple_cat(style->color);
    return style != nullptr;
}

// Unlike the colour, the line style is stored whatever the flags are, so a call with all three
// false still overwrites the old one.
void set_graphics_info_LineType(QRxENTITY entity, bool firstFlag, bool secondFlag, bool thirdFlag,
                                const QRxLineStyleData& style) {
    edit_attrib<Style>(ensure_attrib<Style>(entity_of(entity)).first, [&](Style* held) {
        set_flag(*held, Style::kFirstLineFlag, firstFlag);
        set_flag(*held, Style::kSecondLineFlag, secondFlag);
        set_flag(*held, Style::kThirdLineFlag, thirdFlag);
        held->lineStyle = style;
    });
}

bool get_graphics_info_LineType(QRxENTITY entity, bool& firstFlag, bool& secondFlag, bool& thirdFlag,
                                QRxLineStyleData& style) {
    const auto* held = find_attrib_def<Style>(entity);
    if (!held) return false;
    firstFlag = held->flags & Style::kFirstLineFlag;
    secondFlag = held->flags & Style::kSecondLineFlag;
    thirdFlag = held->flags & Style::kThirdLineFlag;
    style = held->lineStyle;
    return true;
}

void StripDecalAttributes(const QRxBODY& body) {
    // Visits only the body's faces, so a decal attribute on the body itself or on an edge stays.
    std::ranges::for_each(VEK::faces_of(entity_of(body)), strip_attribs<QRxDecalAttribDef>);
}

}  // namespace qrx
