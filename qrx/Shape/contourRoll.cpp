/*
 * Keeps the data of contour rolls as attributes on faces and edges, and finds, groups and strips
 * the entities that belong together. The tagging functions write four kinds of mark: the arc, the
 * extent data with the roll's id, the transform and the unroll flag. The queries read them back
 * through a few local helpers that copy the values out. Entities are matched in two ways: by equal
 * arcs within a tolerance, or by the same roll id. Functions that write or remove marks first make
 * the entity's partition the active one.
 */
#include "qrx/Shape/contourRoll.h"

#include <algorithm>
#include <optional>

#include "platform/gqge/extension/values.h"
#include "qrx/attributes/attribTools.h"
#include "qrx/attributes/transformKinds.h"
#include "qrx/attributes/unfoldKinds.h"
#include "qrx/construction/geometryValues.h"
#include "qrx/queries/collection.h"
#include "qrx/session/activePartition.h"

namespace qrx {
namespace {

using GqGe::to_gqge;
using GqGe::to_kernel;
using GqGe::to_kernel_unit;

// A copy of one extent mark, so that callers do not depend on the attribute's lifetime.
struct ExtentData {
    std::string robustId;
    EContourRollEntityType type;
    double neutralRadius;
    double rollAngle;
};

// A stored number outside the range from `kStartFace` to `kLateralFace` becomes undefined here, so
// later code can compare types without checking the range again.
EContourRollEntityType normalised(std::int32_t type) {
    return type >= kStartFace && type <= kLateralFace ? static_cast<EContourRollEntityType>(type)
                                                      : kUndefinedExtentFace;
}

VEK::ENTITY* kernel(const QRxEntityHandle& entity) { return xqrx::GetPointer(entity); }

// Gives one entry for each mark, since an entity can carry several. Callers that take `front()`
// rely on this order and have to check for an empty list, which is also the answer for a null
// entity.
std::vector<ExtentData> collect_contour_roll_extent_data(const QRxEntityHandle& entity) {
    std::vector<ExtentData> found;
    if (entity.IsNULL()) return found;
    for (const auto& [attrib, mark] : find_all_attribs<QRxMBxContourRollExtentAttribDef>(kernel(entity)))
        found.push_back({mark->GetRobustId(), normalised(mark->GetExtentType()), mark->GetNeutralRadius(),
                         mark->GetRollAngle()});
    return found;
}

// The first mark with this id wins; later ones with the same id are not looked at.
std::optional<ExtentData> find_contour_roll_extent_data(const QRxEntityHandle& entity,
                                                        const RollId& robustId) {
    const std::string_view key(robustId.data(), robustId.size());
    for (const ExtentData& data : collect_contour_roll_extent_data(entity)) {
        if (data.robustId == key) return data;
    }
    return {};
}

/// The stored arc where the face has since moved: its directions turned and its centre carried along.
std::optional<CircArc3d> find_contour_roll_arc(const QRxEntityHandle& entity) {
    if (entity.IsNULL()) return {};
    const auto [attrib, mark] = find_attrib<QRxMBxContourRollAttribDef>(kernel(entity));
    if (!mark) return {};
    // The arc is moved as a copy. The mark keeps its stored arc and its transform, so asking twice
    // gives the same answer.
    CircArc3d arc = mark->arc;
    arc.transformBy(mark->netTransform);
    arc.set(arc.center() * mark->netTransform, arc.normal(), arc.referenceVector(), arc.radius(),
            arc.startAngle(), arc.endAngle());
    return arc;
}

GqGeCircArc3d to_gqge_arc(const CircArc3d& arc) {
    GqGeCircArc3d made;
    made.set(to_gqge(arc.center()), to_gqge(VEK::vector(arc.normal())),
             to_gqge(VEK::vector(arc.referenceVector())), arc.radius(), arc.startAngle(), arc.endAngle());
    return made;
}

/// Centres, start and end points and normals agree within the kernel's absolute tolerance.
bool arcs_match(const GqGeCircArc3d& a, const GqGeCircArc3d& b) {
    constexpr double kTolerance = VEK::resabs;
    // The radius needs no test of its own, because it is the distance from the centre to the start
    // point. Direction counts: normals of (0, 0, 1) and (0, 0, -1) differ by 2, so an arc run the
    // other way does not match.
    return a.center().distanceTo(b.center()) <= kTolerance &&
           a.startPoint().distanceTo(b.startPoint()) <= kTolerance &&
           a.endPoint().distanceTo(b.endPoint()) <= kTolerance &&
           (a.normal().normal() - b.normal().normal()).length() <= kTolerance;
}

// Marks each kernel face once, however often it is listed: A, B, A gives one mark on A and one on
// B. The first face sets the active partition for the whole list, so the faces have to share it.
template <class Kind, class... Values>
HuxResult tag_distinct_faces(const ObeVector<QRxFACE>& faces, const Values&... values) {
    if (faces.empty()) return {};
    const QRxSetActivePartition partition(faces.front());
    std::vector<VEK::ENTITY*> distinct;
    for (const QRxFACE& face : faces) {
        if (std::ranges::find(distinct, kernel(face)) == distinct.end()) distinct.push_back(kernel(face));
    }
    for (VEK::ENTITY* face : distinct) add_attrib<Kind>(face, values...);
    return {};
}

}  // namespace

// The position is also the row in the parallel lists of `get_contour_roll_entities_data`; -1 means
// that the id has no row yet.
int index_of_robust_id(const std::vector<RollId>& ids, const RollId& id) {
    const auto found = std::ranges::find(ids, id);
    return found == ids.end() ? -1 : static_cast<int>(found - ids.begin());
}

HuxResult tag_contour_roll_arc(const ObeVector<QRxFACE>& faces, const GqGeCircArc3d& arc) {
    const CircArc3d kept(to_kernel(arc.center()), to_kernel_unit(arc.normal()), to_kernel_unit(arc.refVec()),
                         arc.radius(), arc.startAng(), arc.endAng());
    return tag_distinct_faces<QRxMBxContourRollAttribDef>(faces, kept);
}

// The same type, id, radius and angle go on the face and, for a start or end face, on its edges as
// well. The edge queries below depend on that; a lateral face passes nothing to its edges.
HuxResult tag_contour_roll_data(const QRxFACE& face, EContourRollEntityType type, const RollId& robustId,
                                double neutralRadius, double rollAngle) {
    const QRxSetActivePartition partition(face);
    const EContourRollEntityType kind = normalised(type);
    const std::string id(robustId.data(), robustId.size());
    const auto mark = [&](VEK::ENTITY* entity) {
        add_attrib<QRxMBxContourRollExtentAttribDef>(entity, static_cast<EExtentType>(kind), id,
                                                     neutralRadius, rollAngle);
    };
    mark(kernel(face));
    if (kind == kStartFace || kind == kEndFace) {
        for (const QRxEDGE& edge : edges_of(face)) mark(kernel(edge));
    }
    return {};
}

// The mark takes no values here; `get_transfromation_matrix` later reads the net transform from
// it.
HuxResult tag_transform_track_faces(const ObeVector<QRxFACE>& faces) {
    return tag_distinct_faces<QRxMBxTransfAttribDef>(faces);
}

// An entity that is already marked is refused, so its first flag stays. After a call with true, a
// call with false returns false and the entity is still stationary.
bool apply_unroll_attrib(const QRxENTITY& entity, bool stationary) {
    if (entity.IsNULL() || is_unrolled_entity(entity)) return false;
    const QRxSetActivePartition partition(entity);
    add_attrib<QRxMBxUnrollAttribDef>(kernel(entity), stationary);
    return true;
}

bool get_contour_roll_arc(const QRxENTITY& entity, GqGeCircArc3d& arc) {
    const std::optional<CircArc3d> found = find_contour_roll_arc(entity);
    if (!found) return false;
    arc = to_gqge_arc(*found);
    return true;
}

bool has_contour_roll_arc(const QRxENTITY& entity) { return find_contour_roll_arc(entity).has_value(); }

bool get_transfromation_matrix(const QRxENTITY& entity, GqGeMatrix3d& matrix) {
    if (entity.IsNULL()) return false;
    const auto [attrib, mark] = find_attrib<QRxMBxTransfAttribDef>(kernel(entity));
    if (!mark) return false;
    matrix = make_matrix3d(mark->netTransform);
    return true;
}

// `robustId` is only read. Where no mark has it, `type` is set to undefined, while the radius and
// the angle keep the caller's values.
bool get_contour_roll_data(const QRxENTITY& entity, RollId& robustId, EContourRollEntityType& type,
                           double& neutralRadius, double& rollAngle) {
    const std::optional<ExtentData> found = find_contour_roll_extent_data(entity, robustId);
    type = found ? found->type : kUndefinedExtentFace;
    if (!found) return false;
    neutralRadius = found->neutralRadius;
    rollAngle = found->rollAngle;
    return true;
}

bool has_contour_roll_data(const QRxENTITY& entity, RollId& robustId) {
    return find_contour_roll_extent_data(entity, robustId).has_value();
}

bool has_contour_roll_data(const QRxENTITY& entity) {
    return !collect_contour_roll_extent_data(entity).empty();
}

// The first mark with this id decides. An edge whose first such mark says end is no start edge,
// even if a later one says start.
bool has_contour_roll_start_edge_data(const QRxEDGE& edge, RollId& robustId) {
    const std::optional<ExtentData> found = find_contour_roll_extent_data(edge, robustId);
    return found && found->type == kStartFace;
}

bool has_contour_roll_end_edge_data(const QRxEDGE& edge, RollId& robustId) {
    const std::optional<ExtentData> found = find_contour_roll_extent_data(edge, robustId);
    return found && found->type == kEndFace;
}

// Any one of the marks is enough here, whereas the face queries below go by the first mark alone.
bool has_contour_roll_extent_edge_data(const QRxEDGE& edge) {
    if (edge.IsNULL()) return false;
    for (const auto& [attrib, mark] : find_all_attribs<QRxMBxContourRollExtentAttribDef>(kernel(edge))) {
        if (mark->GetExtentType() == StartFace || mark->GetExtentType() == EndFace) return true;
    }
    return false;
}

namespace {

// An unmarked face gives an empty optional. That compares unequal to every type, so the three
// queries below return false for it without a test of their own.
std::optional<EContourRollEntityType> first_face_type(const QRxFACE& face) {
    const std::vector<ExtentData> marks = collect_contour_roll_extent_data(face);
    if (marks.empty()) return {};
    const RollId first(marks.front().robustId.c_str());
    return find_contour_roll_extent_data(face, first)->type;
}

}  // namespace

bool has_contour_roll_start_face_data(const QRxFACE& face) { return first_face_type(face) == kStartFace; }
bool has_contour_roll_end_face_data(const QRxFACE& face) { return first_face_type(face) == kEndFace; }
bool has_contour_roll_extent_face_data(const QRxFACE& face) {
    const std::optional<EContourRollEntityType> type = first_face_type(face);
    return type == kStartFace || type == kEndFace;
}

// Earlier contents of `ids` are dropped. An id appears once for each mark that has it, so it can
// be repeated.
bool get_contour_roll_robustId_data(const QRxENTITY& entity, std::vector<RollId>& ids) {
    ids.clear();
    for (const ExtentData& data : collect_contour_roll_extent_data(entity))
        ids.emplace_back(data.robustId.c_str());
    return !ids.empty();
}

// An empty id is the answer for a face without marks, so it does not tell such a face from one
// marked with an empty id.
RollId get_contour_roll_face_robustID_data(const QRxFACE& face) {
    const std::vector<ExtentData> marks = collect_contour_roll_extent_data(face);
    return marks.empty() ? RollId() : RollId(marks.front().robustId.c_str());
}

// `stationary` is written only where there is a mark, so callers should set it beforehand.
bool get_unroll_data(const QRxENTITY& entity, bool& stationary) {
    if (entity.IsNULL()) return false;
    const auto [attrib, mark] = find_attrib<QRxMBxUnrollAttribDef>(kernel(entity));
    if (!mark) return false;
    stationary = mark->stationary;
    return true;
}

bool is_unrolled_entity(const QRxENTITY& entity) {
    bool stationary = false;
    return get_unroll_data(entity, stationary);
}

bool is_unrolled_stationary_entity(const QRxENTITY& entity) {
    bool stationary = false;
    return get_unroll_data(entity, stationary) && stationary;
}

// Groups the faces by their arcs, and adds to whatever the lists already hold, so that several
// bodies can be gathered in turn. Both lists stay in step: `faceGroups[k]` belongs to `arcs[k]`.
HuxResult get_contour_roll_entities_arc(const QRxBODY& body, std::vector<GqGeCurve3d*>& arcs,
                                        std::vector<ObeVector<QRxFACE>>& faceGroups) {
    // Lists out of step grow the shorter one first.
    while (faceGroups.size() < arcs.size()) faceGroups.emplace_back();
    while (arcs.size() < faceGroups.size()) arcs.push_back(nullptr);
    for (const QRxFACE& face : faces_of(body)) {
        GqGeCircArc3d arc;
        if (!get_contour_roll_arc(face, arc)) continue;
        bool grouped = false;
        for (std::size_t k = 0; k < arcs.size() && !grouped; ++k) {
            const auto* known = dynamic_cast<const GqGeCircArc3d*>(arcs[k]);
            // A null entry or another kind of curve matches nothing and is passed over. Each face
            // is compared with the arc that opened the group, not with the other faces in it.
            if (!known || !arcs_match(*known, arc)) continue;
            faceGroups[k].push_back(face);
            grouped = true;
        }
        if (grouped) continue;
        // Nothing here frees the arc, so its ownership passes to the caller along with the
        // pointer.
        arcs.push_back(new GqGeCircArc3d(arc));
        faceGroups.push_back({face});
    }
    return {};
}

// Builds one row for each roll id across five parallel lists. If two faces have id r1 and an edge
// has marks for r1 and r2, there are two rows: the faces are in the first and the edge is in both.
HuxResult get_contour_roll_entities_data(const QRxBODY& body, std::vector<RollId>& ids,
                                         std::vector<double>& neutralRadii, std::vector<double>& rollAngles,
                                         std::vector<ObeVector<QRxFACE>>& faceGroups,
                                         std::vector<ObeVector<QRxEDGE>>& edgeGroups) {
    // Lists out of step grow the shorter ones first.
    const std::size_t most =
        std::max({ids.size(), neutralRadii.size(), rollAngles.size(), faceGroups.size(), edgeGroups.size()});
    ids.resize(most);
    neutralRadii.resize(most);
    rollAngles.resize(most);
    faceGroups.resize(most);
    edgeGroups.resize(most);
    // Opens a row in all five lists at once, which keeps their indices equal. The radius and angle
    // come from the mark that opens the row; later marks with the same id do not change them.
    const auto add_roll = [&](const ExtentData& data) {
        ids.emplace_back(data.robustId.c_str());
        neutralRadii.push_back(data.neutralRadius);
        rollAngles.push_back(data.rollAngle);
        faceGroups.emplace_back();
        edgeGroups.emplace_back();
        return ids.size() - 1;
    };
    for (const QRxFACE& face : faces_of(body)) {
        const std::vector<ExtentData> marks = collect_contour_roll_extent_data(face);
        if (marks.empty()) continue;
        // A face goes into one row only, by its first mark.
        const int found = index_of_robust_id(ids, RollId(marks.front().robustId.c_str()));
        const std::size_t roll = found >= 0 ? static_cast<std::size_t>(found) : add_roll(marks.front());
        faceGroups[roll].push_back(face);
    }
    for (const QRxEDGE& edge : edges_of(body)) {
        // An edge can border faces of different rolls, so it is entered for each of its marks.
        for (const ExtentData& mark : collect_contour_roll_extent_data(edge)) {
            const int found = index_of_robust_id(ids, RollId(mark.robustId.c_str()));
            const std::size_t roll = found >= 0 ? static_cast<std::size_t>(found) : add_roll(mark);
            edgeGroups[roll].push_back(edge);
        }
    }
    return {};
}

// True says only that `entity` has an arc; there may still be no matching edge. Matches are
// appended to `edges`.
bool get_matching_contour_roll_edges(const QRxBODY& body, const QRxENTITY& entity,
                                     ObeVector<QRxEDGE>& edges) {
    const QRxSetActivePartition partition(entity);
    GqGeCircArc3d arc;
    if (!get_contour_roll_arc(entity, arc)) return false;
    for (const QRxEDGE& edge : edges_of(body)) {
        GqGeCircArc3d other;
        if (get_contour_roll_arc(edge, other) && arcs_match(arc, other)) edges.push_back(edge);
    }
    return true;
}

// The given face is itself among the matches if it belongs to `body`.
bool get_matching_contour_roll_faces(const QRxBODY& body, const QRxFACE& face, ObeVector<QRxFACE>& faces) {
    GqGeCircArc3d arc;
    if (!get_contour_roll_arc(face, arc)) return false;
    for (const QRxFACE& other : faces_of(body)) {
        GqGeCircArc3d otherArc;
        if (get_contour_roll_arc(other, otherArc) && arcs_match(arc, otherArc)) faces.push_back(other);
    }
    return true;
}

// The id comes from the first mark of `entity`, but a face counts if any of its marks has that id.
// The result tells whether the list holds anything at the end, so it should start empty.
bool get_all_faces_from_same_cr(const QRxBODY& body, const QRxENTITY& entity, ObeVector<QRxFACE>& faces) {
    const std::vector<ExtentData> marks = collect_contour_roll_extent_data(entity);
    if (marks.empty()) return false;
    const RollId id(marks.front().robustId.c_str());
    for (const QRxFACE& face : faces_of(body)) {
        // The query takes its id by non-const reference, so it gets a copy and `id` can stay
        // constant.
        RollId key = id;
        if (has_contour_roll_data(face, key)) faces.push_back(face);
    }
    return !faces.empty();
}

bool get_all_extent_edges_from_same_cr(const QRxBODY& body, const QRxENTITY& entity,
                                       ObeVector<QRxEDGE>& edges) {
    const std::vector<ExtentData> marks = collect_contour_roll_extent_data(entity);
    if (marks.empty()) return false;
    const RollId id(marks.front().robustId.c_str());
    for (const QRxEDGE& edge : edges_of(body)) {
        RollId key = id;
        if (has_contour_roll_data(edge, key)) edges.push_back(edge);
    }
    return !edges.empty();
}

// Takes the unroll mark off the edges and faces that share the roll id of `entity`. The result
// says whether `entity` was marked at the start, not how many marks went. Without a roll id both
// lists stay empty and no mark is removed, not even its own.
bool strip_matching_unrolled_entities(const QRxBODY& body, const QRxENTITY& entity) {
    const QRxSetActivePartition partition(entity);
    if (!is_unrolled_entity(entity)) return false;
    ObeVector<QRxEDGE> edges;
    get_all_extent_edges_from_same_cr(body, entity, edges);
    // Removing the first mark is enough for entities marked through `apply_unroll_attrib`, which
    // does not add a second one.
    for (const QRxEDGE& edge : edges) remove_first_attrib<QRxMBxUnrollAttribDef>(kernel(edge));
    ObeVector<QRxFACE> faces;
    get_all_faces_from_same_cr(body, entity, faces);
    for (const QRxFACE& face : faces) remove_first_attrib<QRxMBxUnrollAttribDef>(kernel(face));
    return true;
}

}  // namespace qrx
