/*
 * Puts sheet-metal marks on faces, edges and bodies, reads them back and takes them off, and
 * answers two questions about surface geometry. The flat-pattern queries build on one another: the
 * side of a face comes from `get_flat_pattern_face_type`, `get_bend_faces` collects the faces of
 * one side, and `get_flat_pattern_plate_faces` narrows those to one plate. Nothing is remembered
 * here between calls, so a query sees just the marks that the entities carry at that moment.
 */
#include "qrx/attributes/sheetMetalMarks.h"

#include <cmath>

#include "platform/vek/api/attrib.h"
#include "platform/vek/api/geomQuery.h"
#include "platform/vek/api/unfold.h"
#include "platform/vek/geometry/surface.h"
#include "platform/vek/model/topology.h"
#include "qrx/attributes/bendKinds.h"
#include "qrx/attributes/detail/inPartition.h"
#include "qrx/attributes/toolkitMarks.h"
#include "qrx/attributes/unfoldKinds.h"

namespace qrx {
namespace {

// Shared by the front and the back setter, which differ only in `markSide`. Rigidity has no mark
// of its own: a plate that is not rigid gets the deformable mark, and
// `is_flat_pattern_plate_rigid` takes its absence to mean rigid.
void mark_plate_face(ENTITY* face, bool (*markSide)(ENTITY*), bool rigid, std::uint64_t plateId) {
    markSide(face);
    if (!rigid) BK::set_fp_deformable_attrib(face);
    BK::set_fp_Plate_ID_attrib(face, plateId);
}

}  // namespace

void set_flat_pattern_front_face(const QRxFACE& face, bool rigid, unsigned long long plateId) {
    mark_plate_face(InPartition(face), BK::set_fp_front_face_attrib, rigid, plateId);
}

void set_flat_pattern_back_face(const QRxFACE& face, bool rigid, unsigned long long plateId) {
    mark_plate_face(InPartition(face), BK::set_fp_back_face_attrib, rigid, plateId);
}

void remove_flat_pattern_front_face_attrib(const QRxFACE& face) {
    BK::remove_fp_front_face_attrib(InPartition(face));
}
void remove_flat_pattern_back_face_attrib(const QRxFACE& face) {
    BK::remove_fp_back_face_attrib(InPartition(face));
}

// The front mark is tested first, so a face that carries both marks counts as a front face.
EFaceType get_flat_pattern_face_type(const QRxFACE& face) {
    if (BK::get_fp_front_face_attrib(entity_of(face))) return eFrontFace;
    return BK::get_fp_back_face_attrib(entity_of(face)) ? eBackFace : eUndefinedFace;
}

bool is_flat_pattern_front_face(const QRxFACE& face) {
    return get_flat_pattern_face_type(face) == eFrontFace;
}
bool is_flat_pattern_back_face(const QRxFACE& face) { return get_flat_pattern_face_type(face) == eBackFace; }
bool is_flat_pattern_front_or_back_face(const QRxFACE& face) {
    return get_flat_pattern_face_type(face) != eUndefinedFace;
}

// The answer is in `rigid`; the return value is true in every case. A face without any
// flat-pattern mark also reads as rigid, so check the face type first if that matters.
bool is_flat_pattern_plate_rigid(const QRxFACE& face, bool& rigid) {
    rigid = !BK::get_fp_deformable_attrib(entity_of(face));
    return true;
}

bool get_flat_pattern_plate_id(const QRxFACE& face, unsigned long long& plateId) {
    const std::vector<std::uint64_t> ids = BK::get_fp_Plate_ID_attribs(entity_of(face));
    // A face may carry several plate ids, and the smallest stands for it: 7 and 3 give 3. Without
    // an id, `plateId` keeps the caller's value and the result is false.
    if (!ids.empty()) plateId = std::ranges::min(ids);
    return !ids.empty();
}

// Adds to what `plateIds` already holds, which is then sorted and freed of duplicates together
// with the new ids. Each face contributes at most one id, the smallest it carries.
void get_flat_pattern_plates(const QRxBODY& body, ObeVector<unsigned long long>& plateIds) {
    for (FACE* face : VEK::faces_of(entity_of(body))) {
        if (unsigned long long id = 0; get_flat_pattern_plate_id(xqrx::MakeCurrency(face), id))
            plateIds.push_back(id);
    }
    // Sorting must come first, because `unique` drops only neighbouring duplicates: 5, 2, 5
    // becomes 2, 5, 5 and then 2, 5.
    std::ranges::sort(plateIds);
    plateIds.erase(std::unique(plateIds.begin(), plateIds.end()), plateIds.end());
}

void get_flat_pattern_plate_faces(const QRxBODY& body, unsigned long long plateId, bool back,
                                  ObeVector<QRxFACE>& faces) {
    get_bend_faces(body, back, faces);
    // Here any of a face's ids may match, not just the smallest. A face with the ids 3 and 7 is
    // kept for plate 3 and for plate 7, although `get_flat_pattern_plate_id` reports 3 for it.
    std::erase_if(faces, [=](const QRxFACE& face) {
        return std::ranges::count(BK::get_fp_Plate_ID_attribs(entity_of(face)), plateId) == 0;
    });
}

void get_bend_faces(const QRxENTITY& entity, bool back, ObeVector<QRxFACE>& faces) {
    // The result replaces the caller's list, unlike in `get_flat_pattern_plates`, which adds to
    // it.
    faces.clear();
    for (FACE* face : VEK::faces_of(entity_of(entity))) {
        const QRxFACE handle = xqrx::MakeCurrency(face);
        // An unmarked face is of neither side, so it is left out whichever value `back` has.
        if (get_flat_pattern_face_type(handle) == (back ? eBackFace : eFrontFace)) faces.push_back(handle);
    }
}

bool AttachBendOrderAttrib(const QRxENTITY& entity, std::uint32_t order) {
    if (entity.IsNULL()) return false;
    replace_attrib<QRxBendOrderAttribDef>(entity_of(entity), order);
    return true;
}

bool UpdateBendOrder(const QRxENTITY& entity, std::uint32_t order) {
    // Takes the same path as a first attachment, so the entity need not have an order beforehand.
    // A null entity gives false.
    return AttachBendOrderAttrib(entity, order);
}

bool GetBendOrder(const QRxENTITY& entity, std::uint32_t& order) {
    return read_attrib(entity, &QRxBendOrderAttribDef::order, order);
}

void set_A_Side_Face(const QRxFACE& face, std::uint32_t value) {
    add_attrib<QRxMBxASideAttribDef>(entity_of(face), value);
}
bool is_A_Side_Face(const QRxFACE& face, std::uint32_t& value) {
    return read_attrib(face, &QRxMBxASideAttribDef::value, value);
}
void remove_A_Side_Face(const QRxFACE& face) { remove_first_attrib<QRxMBxASideAttribDef>(entity_of(face)); }

void set_refoldedpunchface_attrib(const QRxENTITY& entity) {
    ensure_attrib<QRxRefoldedPunchBendFaceAttribDef>(entity_of(entity));
}
bool get_refoldedpunchface_attrib(const QRxENTITY& entity) {
    return find_attrib_def<QRxRefoldedPunchBendFaceAttribDef>(entity);
}

void set_bend_centerline_is_from_bend_part_feature(const QRxEDGE& edge) {
    add_attrib<QRxBendCenterEdgeFromBendPartAttribDef>(entity_of(edge));
}
bool is_bend_centerline_from_bend_part_feature(const QRxEDGE& edge) {
    return find_attrib_def<QRxBendCenterEdgeFromBendPartAttribDef>(edge);
}

bool is_detail_edge_attrib(const QRxENTITY& entity) { return MBx::is_detail_edge(entity); }
void remove_detail_edge_attrib(const QRxENTITY& entity) { MBx::remove_detail_edge(entity); }
bool is_nobendrelief_attrib(const QRxENTITY& entity) { return MBx::is_norelief_edge(entity); }
void remove_nobendrelief_attrib(const QRxENTITY& entity) { MBx::remove_norelief_edge(entity); }

void SetLoftedFlangeNotchData(const QRxENTITY& entity, bool flag) {
    BK::set_lofted_flange_notch_attrib(InPartition(entity), flag);
}
bool GetLoftedFlangeNotchData(const QRxENTITY& entity, bool& flag) {
    return BK::get_lofted_flange_notch_attrib(InPartition(entity), flag);
}
bool RemoveLoftedFlangeNotchData(const QRxENTITY& entity) {
    return BK::remove_lofted_flange_notch_attrib(InPartition(entity));
}

bool is_bendcenter_edge(const QRxEDGE& edge) { return BK::has_bend_center_edge_attrib(entity_of(edge)); }

bool is_cosmetic_centerline_edge(const QRxEDGE& edge) {
    // The query insists on filling all its outputs, but only `kind` is of interest. The other
    // variables are throwaways, each passed for more than one output, so their values mean nothing
    // afterwards; `kind` must keep a variable of its own.
    bool flag = false;
    double value = 0;
    std::uint64_t number = 0;
    int kind = 0;
    // `kind` is compared only once the query has succeeded, so an edge without the data gives
    // false.
    return BK::get_bend_center_edge_attrib_data(entity_of(edge), flag, value, value, number, flag, flag,
                                                value, flag, kind, number) &&
           kind == BK::kCosmeticCenterLine;
}

bool is_bendextent_edge(const QRxEDGE& edge) { return BK::get_fp_extent_attrib(entity_of(edge)); }

void remove_cut_normal_attribs(const QRxEDGE& edge) {
    const InPartition marked(edge);
    BK::remove_temporary_nomerge_attrib(marked);
    BK::remove_fp_extent_attrib(marked);
}

namespace {

/// Spares every attribute but the unfold's flat-bend records.
class KeepNonSMFilter final : public KAPI_ATTRIB::filter {
public:
    bool keep(const ATTRIB* attrib) const override {
        return !KAPI_LEGACY::is_unfold_defm_data_attrib(attrib);
    }
};

}  // namespace

void strip_sheetmetal_attribs(QRxBODY body) {
    const InPartition inBody(body);
    // The outcome is dropped on purpose by `ignore`, so a caller is not told when the removal
    // fails.
    KAPI_ATTRIB::remove_attribs(inBody, KeepNonSMFilter()).ignore();
}

// Tells whether two faces lie on coincident or offset surfaces, and how far apart these are. It
// compares the underlying surfaces, not the extents of the faces, so two faces of one plane count
// even if they do not overlap. Use `distance` only after a true result, since the query is given
// it directly.
bool is_offset_face(const QRxFACE& first, const QRxFACE& second, double& distance) {
    const FACE* a = static_cast<const FACE*>(entity_of(first));
    const FACE* b = static_cast<const FACE*>(entity_of(second));
    // Both faces need a surface, because the query below takes the two by reference.
    if (!a || !b || !a->equation() || !b->equation()) return false;
    auto relation = KAPI_GEOM_QUERY::surface_relation::unrelated;
    const outcome result =
        KAPI_GEOM_QUERY::coincident_offset(*a->equation(), *b->equation(), relation, distance);
    // Coincident surfaces are accepted along with offset ones, so a caller that needs a real gap
    // has to look at `distance` as well.
    if (!result.ok() || (relation != KAPI_GEOM_QUERY::surface_relation::coincident &&
                         relation != KAPI_GEOM_QUERY::surface_relation::offset)) {
        return false;
    }
    // The sign is dropped, so -2.5 and 2.5 both come out as 2.5, and the caller cannot tell on
    // which side the second surface lies.
    distance = std::abs(distance);
    return true;
}

GqGeVector3d get_normal_at_singularity(const QRxFACE& face, const GqGePoint3d& point) {
    // Returned when no normal can be given: for a null face, a face without a surface, or a normal
    // of unusable length. Callers have to compare with it, as there is no other sign of failure.
    const GqGeVector3d none = GqGeVector3d::kIdentity;
    const FACE* kernelFace = static_cast<const FACE*>(entity_of(face));
    if (!kernelFace || !kernelFace->equation()) return none;
    const VEK::surface& surface = *kernelFace->equation();
    const VEK::position at(point.x, point.y, point.z);
    // The point is first turned into surface parameters, and the normal is evaluated there.
    // Whether the point lies within the face is not checked.
    const VEK::unit_vector normal = surface.evaluate_normal(surface.param(at));
    // The finite test is needed besides the comparison: a NaN length is not `<= 0`, so the
    // comparison alone would let it through.
    if (!std::isfinite(normal.len()) || normal.len() <= 0) return none;
    // The surface knows nothing of the face's sense, so the normal is flipped for a reversed face:
    // a surface normal along +z comes back along -z.
    const double sense = kernelFace->reversed() ? -1 : 1;
    return {sense * normal.x(), sense * normal.y(), sense * normal.z()};
}

}  // namespace qrx
