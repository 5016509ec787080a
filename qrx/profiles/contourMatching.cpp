/*
 * Turns an open profile and a part into outline wires along the part's cross-section, in six
 * stages that have to run in order, as they take up bodies which earlier ones left in the builder.
 * The profile is trimmed by the part, and its ends are extended to the section's contour. A large
 * disk in the profile's plane serves as a sheet on which first the contour and then the profile
 * are imprinted, which divides it into faces. The region at the rim is removed, and a remaining
 * face that the profile borders becomes an output. The booleans work on copies of the input
 * bodies.
 */
#include "qrx/profiles/contourMatching.h"

#include <set>

#include "platform/vek/api/attrib.h"
#include "platform/vek/api/boolean.h"
#include "platform/vek/api/construct.h"
#include "platform/vek/api/query.h"
#include "platform/vek/api/topology.h"
#include "platform/vek/api/weld.h"
#include "platform/vek/model/entityList.h"
#include "platform/vek/model/namedAttrib.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "qrx/attributes/attribTools.h"
#include "qrx/attributes/qualityKinds.h"
#include "qrx/construction/assembly.h"
#include "qrx/construction/bodyEdits.h"
#include "qrx/construction/booleans.h"
#include "qrx/construction/copies.h"
#include "qrx/construction/evaluators.h"
#include "qrx/construction/imprinting.h"
#include "qrx/construction/intersections.h"
#include "qrx/construction/primitives.h"
#include "qrx/construction/rayTests.h"
#include "qrx/construction/wires.h"
#include "qrx/profiles/breakBodies.h"
#include "qrx/profiles/detail/ribProfile.h"
#include "qrx/profiles/ribProfile.h"
#include "qrx/queries/collection.h"
#include "qrx/queries/kernelPoints.h"
#include "qrx/queries/navigation.h"
#include "qrx/queries/picking.h"
#include "qrx/queries/tolerances.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/conversions.h"
#include "qrx/session/deletion.h"
#include "qrx/session/partitionLookup.h"
#include "qrx/session/results.h"

namespace {

using namespace qrx;
using ribprofile::kSource;
using xqrx::GetPointer;

// These errors share one code, and the last number tells them apart.
constexpr HuxError kMissingInput{kSource, 0xE0120179, 2114};
constexpr HuxError kClosedProfile{kSource, 0xE0120179, 2118};
constexpr HuxError kTrimmedInPieces{kSource, 0xE0120179, 2179};
constexpr HuxError kNotTwoEnds{kSource, 0xE0120179, 2259};
constexpr HuxError kEndMissesPart{kSource, 0xE0120179, 2365};
constexpr HuxError kEndsMissContour{kSource, 0xE0120179, 2412};
constexpr HuxError kBranchedSection{kSource, 0xE0120179, 2425};
constexpr HuxError kEndsOnDifferentWires{kSource, 0xE0120179, 2437};
constexpr HuxError kNoContourWire{kSource, 0xE0120179, 2495};
constexpr HuxError kNoRimFace{kSource, 0xE0120179, 2606};
/// A stage that finds a body it needs missing.
constexpr HuxError kStageWithoutBody{kSource, 0xE0120179, 0};

// Despite its text, this goes on edges that are not the profile's. Stage four marks what the sheet
// has before the profile is imprinted, so in stage six an unmarked edge is one that came with the
// profile.
constexpr const char* kOpenProfileMark = "open profile";
constexpr double kSliceDiskRadius = 10000.0;
/// Just inside the disk's rim: the region there is the one outside every contour.
constexpr double kRimDistance = 9999.0;
// Stands for no hit. Hits can only lower it, so an exact comparison tells whether there was one.
constexpr double kFar = 1e10;

/// An empty body counts as none: a trim that leaves nothing of the profile leaves no profile.
bool has_lumps(const QRxBODY& body) {
    ObeVector<QRxLUMP> lumps;
    if (body.IsNotNULL()) get_all_lumps(body, lumps);
    return !lumps.empty();
}

bool is_marked(const ENTITY* edge) {
    ATTRIB_GEN_NAME* mark = nullptr;
    KAPI_GENERIC_NAMED_ATTRIB::find(edge, kOpenProfileMark, mark);
    return mark != nullptr;
}

/// The direction out of the wire at one of its free ends.
VEK::vector outwards_at(VERTEX* end) {
    const EDGE* edge = GetPointer(get_edge(xqrx::MakeCurrency(end)));
    const bool atStart = edge->start() == end;
    // Both tangents run from start to end, so the one at the start points into the wire and is
    // turned round. An edge from (0, 0) to (4, 0) gives (-1, 0) at its start and (1, 0) at its
    // end.
    const VEK::unit_vector tangent =
        atStart ? qrxVEK::edge_start_direction(edge) : qrxVEK::edge_end_direction(edge);
    return atStart ? -VEK::vector(tangent) : VEK::vector(tangent);
}

}  // namespace

// The plane is held by pointer, so it has to live until the last stage has run.
ContourMatchingProfileBuilder::ContourMatchingProfileBuilder(const GqGePlane* plane, QRxBODY& profile,
                                                             QRxBODY& part, bool matchInside)
    : plane_(plane), profile_(profile), part_(part), matchInside_(matchInside) {}

ContourMatchingProfileBuilder::~ContourMatchingProfileBuilder() {
    for (const QRxBODY& body : {trimmed_, sheet_, section_}) {
        // A handle can still be set after its body has ended, so the test for null is not enough.
        if (body.IsNotNULL() && GetPointer(body)->alive()) delete_entity(body);
    }
}

HuxResult ContourMatchingProfileBuilder::ProcessStage1_Trim() {
    if (!plane_ || profile_.IsNULL() || part_.IsNULL()) return kMissingInput;
    // A closed wire has no free ends, and stage three needs two.
    if (is_closed_wire(profile_)) return kClosedProfile;
    if (const HuxResult copied = copy_body(profile_, working_, PartitionOf(profile_), true, true);
        copied.IsError())
        return copied;
    const ObeRef<QRxPartition> partition = PartitionOf(working_);
    const QRxSetActivePartition scope(partition);
    // The part is copied into the partition of the profile's copy, so that both operands of the
    // boolean are in one.
    if (const HuxResult copied = copy_body(part_, partCopy_, partition, true, true); copied.IsError())
        return copied;
    bool changed = false;
    // For a profile from x = -5 to 5 and a part from 0 to 10, the intersection leaves 0 to 5 and
    // the subtraction -5 to 0. Either way the result is in `working_`.
    const HuxResult trimmed = matchInside_
                                  ? intersect(partCopy_, working_, changed, false, false, false, true)
                                  : subtract(partCopy_, working_, changed, false, false, false, true);
    if (trimmed.IsError()) return trimmed;
    partCopy_ = QRxBODY();
    // This is no error yet: `working_` stays null, stage two can still slice, and stage three then
    // stops with `kNotTwoEnds`.
    if (!has_lumps(working_)) {
        delete_entity(working_);
        working_ = QRxBODY();
        return {};
    }
    // Kept for stage six, which needs a direction from the profile as it is before stage three
    // extends and rebuilds it.
    if (const HuxResult copied = copy_body(working_, trimmed_, partition, true, true); copied.IsError())
        return copied;
    ObeVector<QRxLUMP> lumps;
    get_all_lumps(working_, lumps);
    // Outside a part from 0 to 10, a profile from -5 to 15 falls into the pieces -5 to 0 and 10 to
    // 15, and is refused.
    return lumps.size() == 1 ? HuxResult() : HuxResult(kTrimmedInPieces);
}

HuxResult ContourMatchingProfileBuilder::ProcessStage2_Slice() {
    // Without a working profile the later stages take the input profile's partition.
    const ObeRef<QRxPartition> partition = PartitionOf(working_.IsNotNULL() ? working_ : profile_);
    const QRxSetActivePartition scope(partition);
    if (!plane_) return kMissingInput;
    // The disk bounds the slice, so what the part has in this plane beyond the radius does not
    // show in the section.
    const QRxFACE disk =
        make_planar_disk(plane_->pointOnPlane(), plane_->normal(), kSliceDiskRadius, partition, false);
    if (disk.IsNULL()) return kStageWithoutBody;
    if (const HuxResult made = make_body_from_faces({disk}, sheet_, partition); made.IsError()) return made;
    // A new copy, as stage one used the earlier one in its boolean. Stage three also shoots its
    // rays at this one.
    if (const HuxResult copied = copy_body(part_, partCopy_, partition, true, true); copied.IsError())
        return copied;
    ObeVector<QRxFACE> sheetFaces{disk}, partFaces;
    get_all_faces(partCopy_, partFaces);
    return selectively_slice(sheet_, &sheetFaces, partCopy_, &partFaces, section_);
}

// Sends two rays outwards from each free end: one at the part, to find how far the profile has to
// be extended, and one at the section, to find the contour that the end runs into. The profile and
// that contour are then rebuilt as wires of their own.
HuxResult ContourMatchingProfileBuilder::ProcessStage3_Extend() {
    const QRxSetActivePartition scope(PartitionOf(working_.IsNotNULL() ? working_ : profile_));
    if (working_.IsNULL()) return kNotTwoEnds;
    if (section_.IsNULL() || partCopy_.IsNULL()) return kStageWithoutBody;
    if (const outcome cleaned = KAPI_LEGACY::clean_wire(GetPointer(section_)); !cleaned.ok())
        return result_from_outcome(cleaned);
    VEK::vek_array<EDGE*> edges;
    KAPI_QUERY::get_edges(GetPointer(working_), edges);
    std::vector<VERTEX*> ends;
    if (ribprofile::find_wire_free_ends(ends, edges) != 2) return kNotTwoEnds;

    std::vector<QRxEDGE> contourEdges;
    const double radius = 2 * get_resabs();
    for (VERTEX* end : ends) {
        const GqGePoint3d point = to_gqge(qrxVEK::get_vertex_position(end));
        const GqGeVector3d direction = to_gqge(outwards_at(end));
        ObeVector<QRxENTITY> hits;
        std::vector<double> parameters;
        ray_test_entity(point, direction, radius, 1, partCopy_, hits, parameters);
        double nearest = kFar;
        for (std::size_t i = 0; i < hits.size(); ++i) {
            if (hits[i].IsNotNULL()) nearest = std::min(nearest, parameters[i]);
        }
        if (nearest == kFar) return kEndMissesPart;
        // The direction has unit length, so the parameter is a distance. From an end at (3, 0)
        // along (1, 0), a nearest hit at 2 gives (5, 0) and a link of length 2.
        const GqGePoint3d hit = point + direction * nearest;
        EDGE* link = nullptr;
        // An end that already touches the part gets no link, which would have next to no length.
        if (nearest > get_resabs() &&
            KAPI_CONSTRUCT::straight_edge(to_kernel(hit), to_kernel(point), link).ok() && link) {
            BODY* linkWire = nullptr;
            const HuxResult made = ribprofile::wire_body_from_kernel_edges({link}, linkWire, true);
            // Deleted before the result is looked at, so a failure does not leave the loose edge
            // behind.
            delete_kernel_entity(link);
            if (made.IsError()) return made;
            KAPI_BOOLEAN boolean;
            boolean.set_allow_mixed_wire_and_face(true);
            boolean.set_legacy_single_sided_sheet_behavior(true);
            if (const outcome united =
                    boolean.do_full_boolean(linkWire, GetPointer(working_), BOOL_TYPE::kUnion);
                !united.ok())
                return result_from_outcome(united);
            if (const outcome cleaned = KAPI_LEGACY::clean_wire(GetPointer(working_)); !cleaned.ok())
                return result_from_outcome(cleaned);
        }
        hits.clear();
        parameters.clear();
        ray_test_entity(point, direction, radius, 1, section_, hits, parameters);
        double best = kFar;
        QRxEDGE contourEdge;
        for (std::size_t i = 0; i < hits.size(); ++i) {
            ENTITY* entity = GetPointer(hits[i]);
            EDGE* edge = VEK::entity_cast<EDGE>(entity);
            // One edge at the vertex is enough, because only the wire it belongs to is looked at
            // later.
            if (const VERTEX* vertex = VEK::entity_cast<VERTEX>(entity)) edge = vertex->edge();
            if (edge && parameters[i] < best) {
                best = parameters[i];
                contourEdge = xqrx::MakeCurrency(edge);
            }
        }
        if (contourEdge.IsNotNULL()) contourEdges.push_back(contourEdge);
    }
    // An end whose ray missed the section has added nothing, so fewer than two edges means that an
    // end has no contour to meet.
    if (contourEdges.size() < 2) return kEndsMissContour;
    for (const VERTEX* vertex : VEK::vertices_of(GetPointer(section_))) {
        int ends = 0;
        // A closed edge counts twice at its vertex. A full circle thus gives 2 and passes, as a
        // plain corner does, while three edges that meet give 3 and are refused.
        for (const EDGE* edge : vertex->edges()) ends += (edge->start() == vertex) + (edge->end() == vertex);
        if (ends > 2) return kBranchedSection;
    }
    WIRE* wire = GetPointer(get_coedge(contourEdges[0]))->wire();
    // Both ends have to meet the same contour, since only that one wire is imprinted together with
    // the profile.
    if (wire != GetPointer(get_coedge(contourEdges[1]))->wire()) return kEndsOnDifferentWires;
    // Ends without an error but with `contour_` not set, and stage four refuses a null one.
    if (!wire) return {};

    // Read again, because the links have joined the wire since the first time.
    edges.clear();
    KAPI_QUERY::get_edges(GetPointer(working_), edges);
    BODY* rebuilt = nullptr;
    if (const HuxResult made =
            ribprofile::wire_body_from_kernel_edges({edges.begin(), edges.end()}, rebuilt, true);
        made.IsError())
        return made;
    if (const outcome cleaned = KAPI_LEGACY::clean_wire(rebuilt); !cleaned.ok())
        return result_from_outcome(cleaned);
    // The edges in the list come from the old body, so it has to last until the new one is built.
    if (const HuxResult deleted = delete_entity(working_); deleted.IsError()) return deleted;
    working_ = xqrx::MakeCurrency(rebuilt);

    // Takes only the wire that the ends meet. If the part has a hole, the section's other loop is
    // left out and does not divide the sheet.
    VEK::vek_array<EDGE*> wireEdges;
    KAPI_QUERY::get_edges(wire, wireEdges);
    ENTITY_LIST list;
    for (EDGE* edge : wireEdges) list.add(edge);
    BODY* contour = nullptr;
    if (const HuxResult made = ribprofile::unbranched_wire_body_from_edge_list(list, contour, true);
        made.IsError())
        return made;
    if (!contour) return kNoContourWire;
    if (const outcome cleaned = KAPI_LEGACY::clean_wire(contour); !cleaned.ok())
        return result_from_outcome(cleaned);
    contour_ = xqrx::MakeCurrency(contour);
    return {};
}

HuxResult ContourMatchingProfileBuilder::ProcessStage4_ImprintIntersectionWire() {
    if (sheet_.IsNULL() || contour_.IsNULL()) return kStageWithoutBody;
    const QRxSetActivePartition scope(sheet_);
    if (const HuxResult made = make_body_2d(sheet_); made.IsError()) return made;
    if (const HuxResult made = selectively_imprint_wirebody(contour_, sheet_, true, false, 0.01);
        made.IsError())
        return made;
    // Copying on a split keeps both halves marked where the profile cuts a contour edge in stage
    // five. Without it, a piece of the contour could pass for the profile in stage six.
    const VEK::NamedActions actions{VEK::ga_split_action::kCopy, VEK::ga_merge_action::kKeepSurvivors,
                                    VEK::ga_trans_action::kIgnore, VEK::ga_copy_action::kCopy};
    // This has to happen before the profile is imprinted. The rim of the disk is marked too.
    for (EDGE* edge : VEK::edges_of(GetPointer(sheet_)))
        KAPI_GENERIC_NAMED_ATTRIB::add(edge, kOpenProfileMark, actions);
    return {};
}

HuxResult ContourMatchingProfileBuilder::ProcessStage5_ImprintProfileWire() {
    if (sheet_.IsNULL() || working_.IsNULL()) return kStageWithoutBody;
    const QRxSetActivePartition scope(sheet_);
    if (const HuxResult made = selectively_imprint_wirebody(working_, sheet_, true, false, 0.01);
        made.IsError())
        return made;
    GqGePoint3d origin;
    GqGeVector3d xAxis, yAxis;
    plane_->getCoordSystem(origin, xAxis, yAxis);
    // Finds the region outside the contour by a point near the rim. When matching inside, what
    // remains is the contour's inside, divided by the profile; otherwise it is that inside and the
    // pocket between contour and profile.
    const QRxFACE rim = find_face_at_point(sheet_, origin + xAxis * kRimDistance, get_resfit() * 10.0);
    if (rim.IsNULL()) return kNoRimFace;
    BODY* outside = nullptr;
    // Moves the face out of the sheet into a body of its own, so that deleting this body leaves
    // the other regions in place.
    if (const outcome unhooked = KAPI_LEGACY::unhook_face(GetPointer(rim), outside, false); !unhooked.ok())
        return result_from_outcome(unhooked);
    return delete_kernel_entity(outside);
}

HuxResult ContourMatchingProfileBuilder::ProcessStage6_Finalize() {
    if (sheet_.IsNULL() || trimmed_.IsNULL()) return kStageWithoutBody;
    const QRxSetActivePartition scope(sheet_);
    ObeVector<QRxFACE> faces;
    get_all_faces(sheet_, faces);
    ObeVector<QRxCOEDGE> coedges;
    get_all_coedges(trimmed_, coedges);
    GqGePoint3d middle;
    GqGeVector3d side;
    if (!coedges.empty()) {
        // Takes the later of two middle ones: 4 coedges give index 2, 5 give 2 as well, and 1
        // gives 0.
        const QRxCOEDGE& at = coedges[coedges.size() / 2];
        middle = coedge_mid_position(at);
        // Points sideways from the profile within the plane: the direction (1, 0, 0) and the
        // normal (0, 0, 1) give (0, -1, 0).
        side = coedge_mid_direction(at).crossProduct(plane_->normal()).normal();
    }
    for (const QRxFACE& face : faces) {
        VEK::vek_array<EDGE*> faceEdges;
        KAPI_QUERY::get_edges(GetPointer(face), faceEdges);
        // Such a face has no edge from the profile, like the contour's inside when the profile
        // runs outside it. A face without edges is skipped too, as `all_of` is true for an empty
        // range.
        if (std::all_of(faceEdges.begin(), faceEdges.end(), is_marked)) continue;
        std::vector<EDGE*> edges;
        ribprofile::append_kernel_edges(faceEdges, edges);
        BODY* made = nullptr;
        if (const HuxResult built = ribprofile::wire_body_from_kernel_edges(edges, made, true);
            built.IsError())
            return built;
        const QRxBODY outline = xqrx::MakeCurrency(made);
        create_profile_type_attrib(outline);
        matchInside_ ? SetProfileTypeMatchInside(outline) : SetProfileTypeMatchOutside(outline);
        // The small step moves the test point off the profile, where it would lie on the border of
        // the faces. If the profile divides the contour's inside in two, the point falls into one
        // face, and the outline of the other is flipped.
        if (point_face_containment(middle + side * (get_resabs() * 10.0), face) ==
            PointFaceContainment::kOutside)
            SetProfileTypeFlipped(outline);
        // If a later face fails, the outlines made up to then stay in the list.
        outputs_.push_back(outline);
    }
    return {};
}

HuxResult ContourMatchingProfileBuilder::ProcessAllStagesWithNoTagging() {
    for (HuxResult (ContourMatchingProfileBuilder::*stage)() :
         {&ContourMatchingProfileBuilder::ProcessStage1_Trim,
          &ContourMatchingProfileBuilder::ProcessStage2_Slice,
          &ContourMatchingProfileBuilder::ProcessStage3_Extend,
          &ContourMatchingProfileBuilder::ProcessStage4_ImprintIntersectionWire,
          &ContourMatchingProfileBuilder::ProcessStage5_ImprintProfileWire,
          &ContourMatchingProfileBuilder::ProcessStage6_Finalize}) {
        // Stops at the first code other than 0. A stage that returns 0 without having made its
        // body lets the next one run, which then reports what it misses.
        if (const HuxResult result = (this->*stage)(); result.Code() != 0) return result;
    }
    return {};
}

// Meant for a caller that runs the stages one by one: it has to ask before stage six, which builds
// the outlines from these edges. The edges come first and then the vertices, and without a sheet
// the list is empty.
ObeVector<QRxENTITY> ContourMatchingProfileBuilder::GetEntitiesToBeTaggedAfterStage5() const {
    ObeVector<QRxENTITY> entities;
    ObeVector<QRxEDGE> edges;
    ObeVector<QRxVERTEX> vertices;
    if (sheet_.IsNotNULL()) {
        get_all_edges(sheet_, edges);
        get_all_vertices(sheet_, vertices);
    }
    entities.insert(entities.end(), edges.begin(), edges.end());
    entities.insert(entities.end(), vertices.begin(), vertices.end());
    return entities;
}
