/*
 * Passes handle-based calls on to the sheet-metal toolkit, keeping no state of its own. A read
 * unwraps the handle with entity_of and asks the toolkit directly; a change goes through
 * InPartition or a QRxSetActivePartition scope, so that it lands in the partition of the entity.
 * The MBx functions do little more than this. The qrx functions sit on top, some calling MBx and
 * some the toolkit, and may add starting values for outputs, convert between integer widths or
 * drop the toolkit's answer.
 */
#include "qrx/attributes/toolkitMarks.h"

#include "platform/gqge/vector3d.h"
#include "platform/vek/model/topology.h"
#include "qrx/attributes/attribTools.h"
#include "qrx/attributes/detail/inPartition.h"

using qrx::entity_of;
using qrx::InPartition;

namespace MBx {

void create_corner_attrib(QRxENTITY entity, BK::ReliefType type, double size, int placement) {
    // The InPartition temporary lives until the end of the full expression, so it is still there
    // while the toolkit runs. Passing entity_of(entity) instead, as the reads do, would leave the
    // change outside the partition handling.
    BK::set_Corner_attrib(InPartition(entity), type, size, placement);
}

void create_varick_corner_attrib(QRxENTITY entity, BK::ReliefType type, double size, int placement,
                                 bool legacy) {
    BK::set_VarickCorner_attrib(InPartition(entity), type, size, placement, legacy);
}

bool find_corner_attrib(QRxENTITY entity) { return BK::get_Corner_attrib(entity_of(entity)); }

bool find_corner_attrib(QRxENTITY entity, BK::ReliefType& type, double& size, int& placement) {
    // The outputs go to the toolkit as the caller left them, so nothing here gives them a value
    // for an unmarked entity; test the result before using them.
    return BK::get_Corner_attrib(entity_of(entity), type, size, placement);
}

bool find_varick_corner_attrib(QRxENTITY entity) { return BK::get_VarickCorner_attrib(entity_of(entity)); }

bool find_varick_corner_attrib(QRxENTITY entity, BK::ReliefType& type, double& size, int& placement,
                               bool& legacy) {
    return BK::get_VarickCorner_attrib(entity_of(entity), type, size, placement, legacy);
}

bool get_bend_primary_side_attrib(QRxEDGE edge) { return BK::get_bend_primary_side_attrib(entity_of(edge)); }

bool get_bendrelief_type_attrib(QRxEDGE edge, BK::BendReliefEdgeType& type) {
    return BK::get_bendrelief_type_attrib(entity_of(edge), type);
}

bool get_sheetmetal_lump_attrib(QRxLUMP lump) { return BK::get_sheetmetal_lump_attrib(entity_of(lump)); }

bool is_detail_edge(QRxEDGE edge) { return BK::get_detail_edge_attrib(entity_of(edge)); }

bool is_norelief_edge(QRxEDGE edge) { return BK::get_no_bendrelief_attrib(entity_of(edge)); }

bool is_norelief_face(QRxFACE face) { return BK::get_no_bendrelief_face_attrib(entity_of(face)); }

bool is_smooth_bend_edge(QRxENTITY entity) { return BK::get_SmoothBend_attrib(entity_of(entity)); }

bool is_smooth_bend_edge(QRxENTITY entity, BK::BendTransitionType& type, double& size) {
    return BK::get_SmoothBend_attrib(entity_of(entity), type, size);
}

void remove_all_bend_primary_attribs(QRxBODY body) {
    // The scope needs a name: an unnamed one would end at its semicolon, before the loop. One
    // scope serves the whole loop, because each edge belongs to the body whose partition it
    // selects.
    const QRxSetActivePartition scope(body);
    for (EDGE* edge : VEK::edges_of(entity_of(body))) BK::remove_bend_primary_side_attrib(edge);
}

bool remove_bendrelief_type_attrib(QRxBODY body) {
    return BK::remove_bendrelief_type_attrib(InPartition(body));
}

bool remove_bendrelief_type_attrib(QRxEDGE edge) {
    return BK::remove_bendrelief_type_attrib(InPartition(edge));
}

bool remove_corner_attrib(QRxENTITY entity) { return BK::remove_Corner_attrib(InPartition(entity)); }

bool remove_detail_edge(QRxEDGE edge) { return BK::remove_detail_edge_attrib(InPartition(edge)); }

void remove_fp_extent_attrib(QRxBODY body) { BK::remove_fp_extent_attrib(InPartition(body)); }

bool remove_varick_corner_attrib(QRxENTITY entity) {
    return BK::remove_VarickCorner_attrib(InPartition(entity));
}

bool remove_norelief_edge(QRxEDGE edge) { return BK::remove_no_bendrelief_attrib(InPartition(edge)); }

void remove_norelief_face(QRxBODY body) { BK::remove_no_bendrelief_face_attrib(InPartition(body)); }

bool remove_norelief_face(QRxFACE face) { return BK::remove_no_bendrelief_face_attrib(InPartition(face)); }

void remove_sheetmetal_lump_attrib(QRxBODY body) { BK::remove_sheetmetal_lump_attrib(InPartition(body)); }

void remove_sheetmetal_lump_attrib(QRxLUMP lump) { BK::remove_sheetmetal_lump_attrib(InPartition(lump)); }

bool remove_smooth_bend_edge(QRxENTITY entity) { return BK::remove_SmoothBend_attrib(InPartition(entity)); }

bool remove_trim_wire_type_attrib(QRxBODY body) {
    const QRxSetActivePartition scope(body);
    // The toolkit gets the body as xqrx::GetPointer returns it rather than through InPartition, so
    // the scope above selects the partition; it ends only after the result has been computed.
    return BK::remove_trimbody_wire_type_attrib(xqrx::GetPointer(body));
}

bool remove_wire_type_attrib(QRxBODY body) { return BK::remove_wire_type_attrib(InPartition(body)); }

bool remove_wire_type_attrib(QRxEDGE edge) { return BK::remove_wire_type_attrib(InPartition(edge)); }

bool set_bend_primary_side_attrib(QRxEDGE edge) {
    return BK::set_bend_primary_side_attrib(InPartition(edge));
}

bool set_bendrelief_type_attrib(QRxEDGE edge, BK::BendReliefEdgeType type) {
    return BK::set_bendrelief_type_attrib(InPartition(edge), type);
}

void set_detail_edge(QRxEDGE edge) { BK::set_detail_edge_attrib(InPartition(edge)); }

bool set_fp_no_centerline_attrib(QRxFACE face) { return BK::set_fp_no_centerline_attrib(InPartition(face)); }

void set_norelief_edge(QRxEDGE edge) { BK::set_no_bendrelief_attrib(InPartition(edge)); }

void set_norelief_face(QRxFACE face) { BK::set_no_bendrelief_face_attrib(InPartition(face)); }

bool set_sheetmetal_lump_attrib(QRxLUMP lump) { return BK::set_sheetmetal_lump_attrib(InPartition(lump)); }

void set_smooth_bend_edge(QRxENTITY entity, BK::BendTransitionType type, double size) {
    BK::set_SmoothBend_attrib(InPartition(entity), type, size);
}

bool set_wire_type_attrib(QRxEDGE edge, BK::SMWireEdgeType type) {
    return BK::set_wire_type_attrib(InPartition(edge), type);
}

void tag_no_bend_relief_after_boolean(QRxBODY body) {
    const QRxSetActivePartition scope(body);
    BK::tag_no_bend_relief_after_boolean(xqrx::GetPointer(body));
}

void tag_no_bend_relief_before_boolean(QRxBODY body, const GqGeVector3d& direction) {
    const QRxSetActivePartition scope(body);
    // The components are handed to the toolkit's vector argument as they are; a direction of (0,
    // 0, 2) arrives with length 2, since nothing is normalised here.
    BK::tag_no_bend_relief_before_boolean(xqrx::GetPointer(body), {direction.x, direction.y, direction.z});
}

}  // namespace MBx

namespace qrx {

BK::SMWireEdgeType get_SMwire_edge_attrib(const QRxENTITY& edge) {
    // Starts at kNone because the toolkit's yes or no is dropped: this value is all that tells a
    // caller that the edge has no mark.
    auto type = BK::SMWireEdgeType::kNone;
    BK::get_wire_type_attrib(entity_of(edge), type);
    return type;
}

void set_SMwire_edge_attrib(const QRxENTITY& edge, BK::SMWireEdgeType type) {
    MBx::set_wire_type_attrib(edge, type);
}

BK::BendReliefEdgeType get_bendreliefedge_attrib_data(const QRxENTITY& edge) {
    auto type = BK::BendReliefEdgeType::kNone;
    MBx::get_bendrelief_type_attrib(edge, type);
    return type;
}

void set_bendreliefedge_attrib(const QRxENTITY& edge, BK::BendReliefEdgeType type) {
    MBx::set_bendrelief_type_attrib(edge, type);
}

bool get_bend_centerline_data(const QRxEDGE& edge, bool& firstFlag, double& firstValue, double& secondValue,
                              std::uint32_t& count, bool& secondFlag, bool& thirdFlag, double& thirdValue,
                              bool& fourthFlag, int& kind, unsigned long long& id) {
    // The toolkit writes both numbers through references to 64-bit integers, which cannot bind to
    // the caller's 32-bit count, nor to an unsigned long long on platforms where std::uint64_t is
    // another type.
    std::uint64_t storedCount = 0;
    std::uint64_t storedId = 0;
    const bool found =
        BK::get_bend_center_edge_attrib_data(entity_of(edge), firstFlag, firstValue, secondValue, storedCount,
                                             secondFlag, thirdFlag, thirdValue, fourthFlag, kind, storedId);
    // Written whether or not a mark was found, and only the low 32 bits survive: a stored
    // 4294967297 (2^32 + 1) comes out as 1.
    count = static_cast<std::uint32_t>(storedCount);
    // Without a mark the caller's id keeps its earlier value, while count has already been
    // overwritten.
    if (found) id = storedId;
    return found;
}

bool set_bend_centerline_data(const QRxEDGE& edge, const bool& firstFlag, const double& firstValue,
                              const double& secondValue, const std::uint32_t& count, const bool& secondFlag,
                              const bool& thirdFlag, const double& thirdValue, const bool& fourthFlag,
                              const int& kind, const unsigned long long& id) {
    // The 32-bit count widens without loss, so the narrowing in get_bend_centerline_data cannot
    // alter a count that was set here.
    BK::set_bend_center_edge_attrib(InPartition(edge), firstFlag, firstValue, secondValue, count, secondFlag,
                                    thirdFlag, thirdValue, fourthFlag, kind, id);
    return true;
}

void set_bendextentedge_attrib(const QRxEDGE& edge, bool) { BK::set_fp_extent_attrib(InPartition(edge)); }

bool get_corner_attrib_data(const QRxENTITY& entity, BK::ReliefType& type, double& size,
                            std::int32_t& placement) {
    // Only placement gets a starting value; type and size are left to the toolkit, so they mean
    // something only when the result is true.
    placement = 0;
    return MBx::find_corner_attrib(entity, type, size, placement);
}

void set_corner_attrib(const QRxENTITY& entity, BK::ReliefType type, double size, std::int32_t placement) {
    MBx::create_corner_attrib(entity, type, size, placement);
}

bool get_varickcorner_attrib_data(const QRxENTITY& entity, BK::ReliefType& type, double& size,
                                  std::int32_t& placement, bool& legacy) {
    placement = 0;
    return MBx::find_varick_corner_attrib(entity, type, size, placement, legacy);
}

void set_varickcorner_attrib(const QRxENTITY& entity, BK::ReliefType type, double size,
                             std::int32_t placement, bool legacy) {
    MBx::create_varick_corner_attrib(entity, type, size, placement, legacy);
}

bool has_corner_repl_attribs(QRxENTITY entity) {
    // A smooth-bend mark is looked for only if there is no corner mark. The Varick corner lookup
    // plays no part.
    return MBx::find_corner_attrib(entity) || MBx::is_smooth_bend_edge(entity);
}

bool get_smoothbendedge_attrib_data(const QRxEDGE& edge, BK::BendTransitionType& type, double& size) {
    // Both outputs are set before the lookup, so unlike those of the corner getters they have
    // defined values even when the result is false.
    type = BK::BendTransitionType::kNone;
    size = 0;
    return MBx::is_smooth_bend_edge(edge, type, size);
}

void set_smoothbendedge_attrib(const QRxEDGE& edge, BK::BendTransitionType type, double size) {
    MBx::set_smooth_bend_edge(edge, type, size);
}

bool get_refoldinfo_attrib_data(const QRxFACE& face, bool& flag, double& firstValue, double& secondValue,
                                double& thirdValue, int& mode) {
    // Clearing all outputs first keeps values from an earlier face from passing for this one's
    // when a caller reuses the same variables in a loop.
    flag = false;
    firstValue = secondValue = thirdValue = 0;
    mode = 0;
    return BK::get_refoldinfo_attrib_data(entity_of(face), flag, firstValue, secondValue, thirdValue, mode);
}

void set_refoldinfo_attrib(const QRxFACE& face, const bool& flag, const double& firstValue,
                           const double& secondValue, const double& thirdValue, int mode) {
    BK::set_refoldinfo_attrib(InPartition(face), flag, firstValue, secondValue, thirdValue, mode);
}

void remove_refoldinfo_attrib(const QRxENTITY& entity) { BK::remove_refoldInfo_attrib(InPartition(entity)); }
bool is_unfolded_bend_face_entity(const QRxENTITY& entity) {
    // Judges by the presence of refold information alone, so an entity stops counting as an
    // unfolded bend face once remove_refoldinfo_attrib has taken that mark off.
    return BK::has_refoldInfo_attrib(entity_of(entity));
}
// A body handle picks the overload without a result, so whether there was a face mark to remove is
// not reported.
void strip_NoBendReliefFace_TYPE(const QRxBODY& body) { MBx::remove_norelief_face(body); }

}  // namespace qrx
