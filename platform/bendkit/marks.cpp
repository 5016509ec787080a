/*
 * Holds one mark family for each kind of mark and wraps it in typed functions. Setters turn their
 * arguments into a list of integers and reals, getters turn the list back into the caller's types,
 * and removers clear the entity alone or also what lies below it. The families are shared by all
 * callers and register themselves when they are constructed. Two functions work as a pair around a
 * boolean: the first marks faces, and the second reads those marks to tag edges.
 */
#include "platform/bendkit/marks.h"

#include "platform/bendkit/detail/markFamily.h"
#include "platform/vek/geometry/surface.h"
#include "platform/vek/model/nonMergeable.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"

namespace BK {
namespace {

// The name is the key under which a family is registered for saving and restoring, and the layout
// lists the stored values in the order in which the setter passes them. Here "idi" stands for
// type, size and placement. A setter's arguments and its layout must change together, since
// restoring goes by the letters alone.
MarkFamily g_corner("bk_corner", "idi");
MarkFamily g_varickCorner("bk_varick_corner", "idii");
MarkFamily g_smoothBend("bk_smooth_bend", "id");
MarkFamily g_bendReliefType("bk_bend_relief_type", "i");
MarkFamily g_wireType("bk_wire_type", "i");
MarkFamily g_bendCenterEdge("bk_bend_center_edge", "iddiiidiii");
MarkFamily g_refoldInfo("bk_refold_info", "idddi");
MarkFamily g_loftedFlangeNotch("bk_lofted_flange_notch", "i");
// From here to `g_deformable` the layout is empty: such a mark carries no values, and its presence
// is the whole message.
MarkFamily g_bendPrimarySide("bk_bend_primary_side");
MarkFamily g_detailEdge("bk_detail_edge");
MarkFamily g_noBendRelief("bk_no_bendrelief");
MarkFamily g_noBendReliefFace("bk_no_bendrelief_face");
MarkFamily g_sheetMetalLump("bk_sheetmetal_lump");
MarkFamily g_temporaryNoMerge("bk_temporary_nomerge");
MarkFamily g_extent("bk_fp_extent");
MarkFamily g_noCenterline("bk_fp_no_centerline");
MarkFamily g_frontFace("bk_fp_front_face");
MarkFamily g_backFace("bk_fp_back_face");
MarkFamily g_deformable("bk_fp_deformable");
// The one family here whose marks add up: when a face with plate 3 absorbs a face with plate 7, it
// ends with both.
MarkFamily g_plateId("bk_fp_plate_id", "i", MarkFamily::Count::kMany);

}  // namespace

bool set_Corner_attrib(ENTITY* entity, ReliefType type, double size, int placement) {
    // The enum and the int are widened to 64-bit integers, while the double stays real. Setting
    // the same three values again keeps the existing mark.
    return g_corner.set(entity, type, size, placement);
}
bool get_Corner_attrib(const ENTITY* entity) { return g_corner.has(entity); }
bool get_Corner_attrib(const ENTITY* entity, ReliefType& type, double& size, int& placement) {
    // The outputs must follow the setter's order and its split into reals and integers. Each value
    // is fetched from its variant by exact kind, so asking for the size as an int would throw
    // instead of converting.
    return g_corner.get(entity, type, size, placement);
}
bool remove_Corner_attrib(ENTITY* entity) { return g_corner.remove(entity); }

bool set_VarickCorner_attrib(ENTITY* entity, ReliefType type, double size, int placement, bool legacy) {
    return g_varickCorner.set(entity, type, size, placement, legacy);
}
bool get_VarickCorner_attrib(const ENTITY* entity) { return g_varickCorner.has(entity); }
bool get_VarickCorner_attrib(const ENTITY* entity, ReliefType& type, double& size, int& placement,
                             bool& legacy) {
    return g_varickCorner.get(entity, type, size, placement, legacy);
}
bool remove_VarickCorner_attrib(ENTITY* entity) { return g_varickCorner.remove(entity); }

bool set_SmoothBend_attrib(ENTITY* entity, BendTransitionType type, double size) {
    return g_smoothBend.set(entity, type, size);
}
bool get_SmoothBend_attrib(const ENTITY* entity) { return g_smoothBend.has(entity); }
bool get_SmoothBend_attrib(const ENTITY* entity, BendTransitionType& type, double& size) {
    return g_smoothBend.get(entity, type, size);
}
bool remove_SmoothBend_attrib(ENTITY* entity) { return g_smoothBend.remove(entity); }

bool set_bendrelief_type_attrib(ENTITY* entity, BendReliefEdgeType type) {
    return g_bendReliefType.set(entity, type);
}
bool get_bendrelief_type_attrib(const ENTITY* entity, BendReliefEdgeType& type) {
    return g_bendReliefType.get(entity, type);
}
// Visits the entity and everything below it, so passing a body clears its edges as well. The
// answer is true if at least one mark went.
bool remove_bendrelief_type_attrib(ENTITY* entity) { return g_bendReliefType.remove_below(entity); }

bool set_wire_type_attrib(ENTITY* entity, SMWireEdgeType type) { return g_wireType.set(entity, type); }
bool get_wire_type_attrib(const ENTITY* entity, SMWireEdgeType& type) { return g_wireType.get(entity, type); }
bool remove_wire_type_attrib(ENTITY* entity) { return g_wireType.remove_below(entity); }

bool set_bend_center_edge_attrib(ENTITY* entity, bool firstFlag, double firstValue, double secondValue,
                                 std::uint64_t count, bool secondFlag, bool thirdFlag, double thirdValue,
                                 bool fourthFlag, int kind, std::uint64_t id) {
    // These ten values must match the ten letters "iddiiidiii" one by one; flags are stored as 1
    // or 0, and the count and the id as signed 64-bit integers.
    return g_bendCenterEdge.set(entity, firstFlag, firstValue, secondValue, count, secondFlag, thirdFlag,
                                thirdValue, fourthFlag, kind, id);
}
bool has_bend_center_edge_attrib(const ENTITY* entity) { return g_bendCenterEdge.has(entity); }
bool get_bend_center_edge_attrib_data(const ENTITY* entity, bool& firstFlag, double& firstValue,
                                      double& secondValue, std::uint64_t& count, bool& secondFlag,
                                      bool& thirdFlag, double& thirdValue, bool& fourthFlag, int& kind,
                                      std::uint64_t& id) {
    return g_bendCenterEdge.get(entity, firstFlag, firstValue, secondValue, count, secondFlag, thirdFlag,
                                thirdValue, fourthFlag, kind, id);
}

bool set_refoldinfo_attrib(ENTITY* entity, bool flag, double firstValue, double secondValue,
                           double thirdValue, int mode) {
    return g_refoldInfo.set(entity, flag, firstValue, secondValue, thirdValue, mode);
}
bool has_refoldInfo_attrib(const ENTITY* entity) { return g_refoldInfo.has(entity); }
bool get_refoldinfo_attrib_data(const ENTITY* entity, bool& flag, double& firstValue, double& secondValue,
                                double& thirdValue, int& mode) {
    return g_refoldInfo.get(entity, flag, firstValue, secondValue, thirdValue, mode);
}
bool remove_refoldInfo_attrib(ENTITY* entity) { return g_refoldInfo.remove(entity); }

bool set_lofted_flange_notch_attrib(ENTITY* entity, bool flag) {
    return g_loftedFlangeNotch.set(entity, flag);
}
// The answer and the output can be false for different reasons: the answer when there is no mark,
// `flag` when there is one that holds 0.
bool get_lofted_flange_notch_attrib(const ENTITY* entity, bool& flag) {
    return g_loftedFlangeNotch.get(entity, flag);
}
bool remove_lofted_flange_notch_attrib(ENTITY* entity) { return g_loftedFlangeNotch.remove(entity); }

bool set_bend_primary_side_attrib(ENTITY* entity) { return g_bendPrimarySide.set(entity); }
bool get_bend_primary_side_attrib(const ENTITY* entity) { return g_bendPrimarySide.has(entity); }
bool remove_bend_primary_side_attrib(ENTITY* entity) { return g_bendPrimarySide.remove(entity); }

bool set_detail_edge_attrib(ENTITY* entity) { return g_detailEdge.set(entity); }
bool get_detail_edge_attrib(const ENTITY* entity) { return g_detailEdge.has(entity); }
bool remove_detail_edge_attrib(ENTITY* entity) { return g_detailEdge.remove(entity); }

bool set_no_bendrelief_attrib(ENTITY* entity) { return g_noBendRelief.set(entity); }
bool get_no_bendrelief_attrib(const ENTITY* entity) { return g_noBendRelief.has(entity); }
bool remove_no_bendrelief_attrib(ENTITY* entity) { return g_noBendRelief.remove(entity); }

bool set_no_bendrelief_face_attrib(ENTITY* entity) { return g_noBendReliefFace.set(entity); }
bool get_no_bendrelief_face_attrib(const ENTITY* entity) { return g_noBendReliefFace.has(entity); }
bool remove_no_bendrelief_face_attrib(ENTITY* entity) { return g_noBendReliefFace.remove_below(entity); }

bool set_sheetmetal_lump_attrib(ENTITY* entity) { return g_sheetMetalLump.set(entity); }
bool get_sheetmetal_lump_attrib(const ENTITY* entity) { return g_sheetMetalLump.has(entity); }
bool remove_sheetmetal_lump_attrib(ENTITY* entity) { return g_sheetMetalLump.remove_below(entity); }

bool set_temporary_nomerge_attrib(ENTITY* entity) { return g_temporaryNoMerge.set(entity); }
bool get_temporary_nomerge_attrib(const ENTITY* entity) { return g_temporaryNoMerge.has(entity); }
bool remove_temporary_nomerge_attrib(ENTITY* entity) {
    // The kernel's own mark, which regularising obeys, was set with it and goes with it.
    const bool removed = g_temporaryNoMerge.remove(entity);
    if (removed) VEK::set_non_mergeable(entity, false);
    return removed;
}

bool set_fp_extent_attrib(ENTITY* entity) { return g_extent.set(entity); }
bool get_fp_extent_attrib(const ENTITY* entity) { return g_extent.has(entity); }
bool remove_fp_extent_attrib(ENTITY* entity) { return g_extent.remove_below(entity); }

bool set_fp_no_centerline_attrib(ENTITY* entity) { return g_noCenterline.set(entity); }
bool get_fp_no_centerline_attrib(const ENTITY* entity) { return g_noCenterline.has(entity); }
bool remove_fp_no_centerline_attrib(ENTITY* entity) { return g_noCenterline.remove(entity); }

bool set_fp_front_face_attrib(ENTITY* entity) { return g_frontFace.set(entity); }
bool get_fp_front_face_attrib(const ENTITY* entity) { return g_frontFace.has(entity); }
bool remove_fp_front_face_attrib(ENTITY* entity) { return g_frontFace.remove(entity); }

bool set_fp_back_face_attrib(ENTITY* entity) { return g_backFace.set(entity); }
bool get_fp_back_face_attrib(const ENTITY* entity) { return g_backFace.has(entity); }
bool remove_fp_back_face_attrib(ENTITY* entity) { return g_backFace.remove(entity); }

bool set_fp_deformable_attrib(ENTITY* entity) { return g_deformable.set(entity); }
bool get_fp_deformable_attrib(const ENTITY* entity) { return g_deformable.has(entity); }
bool remove_fp_deformable_attrib(ENTITY* entity) { return g_deformable.remove(entity); }

// An id that the entity already has counts as success without a second mark.
bool set_fp_Plate_ID_attrib(ENTITY* entity, std::uint64_t plateId) { return g_plateId.set(entity, plateId); }

// An id is held as a signed 64-bit integer and cast back without loss: 18446744073709551615 is
// stored as -1 and returns as itself. An unmarked entity gives an empty list.
std::vector<std::uint64_t> get_fp_Plate_ID_attribs(const ENTITY* entity) {
    std::vector<std::uint64_t> ids;
    for (const MarkValues& values : g_plateId.read_all(entity))
        ids.push_back(static_cast<std::uint64_t>(std::get<std::int64_t>(values.front())));
    return ids;
}

bool remove_trimbody_wire_type_attrib(BODY* body) { return g_wireType.remove_below(body); }

bool tag_no_bend_relief_before_boolean(BODY* body, const VEK::vector& direction) {
    // No normal can be compared with a zero direction, so it is refused before anything is marked.
    if (!body || direction.is_zero()) return false;
    bool tagged = true;
    for (FACE* face : VEK::faces_of(body)) {
        const auto plane = face->equation() ? face->equation()->is_planar() : std::nullopt;
        // The normal goes through the body's transform first, so that it is compared with
        // `direction` in the same space. Either sense counts: for (0, 0, 1) both the top and the
        // bottom of a level plate are marked.
        if (plane && biparallel(transform_normal(plane->normal, body->transform()), direction))
            tagged &= g_noBendReliefFace.set(face);
    }
    // True also when no face was square to the direction; false here means that a mark could not
    // be set.
    return tagged;
}

// Belongs after the boolean and before the face marks are removed, because those marks are its
// only input. Pieces of a split marked face count too, since a mark is offered to each new piece.
bool tag_no_bend_relief_after_boolean(BODY* body) {
    bool tagged = body != nullptr;
    for (EDGE* edge : VEK::edges_of(body)) {
        const std::vector<FACE*> faces = VEK::faces_of(edge);
        const auto marked = std::ranges::count_if(faces, get_no_bendrelief_face_attrib);
        // Picks the border of the marked area. Of an edge's two faces, one marked gives 0 < 1 < 2
        // and the edge is tagged; with both marked 2 < 2 fails and it is not. An edge whose only
        // face is marked is left out as well.
        if (marked > 0 && marked < std::ssize(faces)) tagged &= g_noBendRelief.set(edge);
    }
    return tagged;
}

}  // namespace BK
