/*
 * Finds where points, edges and faces meet, and classifies points against bodies, shells and
 * faces. Each function converts its arguments for the kernel, makes one kernel query, and converts
 * the answer back into handles, points or flags. Those that create entities set the active
 * partition first, which decides where the new ones go. Several write their outputs before they
 * look at the outcome, so partial answers can survive a failure, and result_unless can then report
 * that failure as success.
 */
#include "qrx/construction/intersections.h"

#include "platform/vek/api/intersectors.h"
#include "platform/vek/api/proximity.h"
#include "platform/vek/api/sections.h"
#include "platform/vek/model/entityList.h"
#include "platform/vek/model/topology.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/conversions.h"
#include "qrx/session/handleLists.h"
#include "qrx/session/results.h"

using xqrx::AppendCurrencies;
using xqrx::GetPointer;

namespace qrx {
namespace {

// The outcome is lost altogether when failures are ignored, so a caller who passes true has just
// the outputs to go by.
HuxResult result_unless(bool ignoreFailure, const outcome& result) {
    return ignoreFailure ? HuxResult() : result_from_outcome(result);
}

template <class Containment>
Containment containment_of(const GqGePoint3d& point, const ENTITY* entity) {
    // The answer starts as unknown and the outcome is dropped, so a test that fails without an
    // answer reads as kUnknown.
    VEK::point_containment answer = VEK::point_containment::kUnknown;
    KAPI_INTERSECT_TEST::point_containment_test(to_kernel(point), entity, answer).ignore();
    // The cast carries the bare number over, so the kernel's enum and both public ones must keep
    // the same numbering. A kernel value of 1 becomes kInside for a body and for a face alike.
    return static_cast<Containment>(answer);
}

std::optional<VEK::EntityKind> searchable_kind(QRxDualCurrency::EType kind) {
    switch (kind) {
        case QRxDualCurrency::eFace:
            return VEK::EntityKind::kFace;
        case QRxDualCurrency::eEdge:
            return VEK::EntityKind::kEdge;
        case QRxDualCurrency::eVertex:
            return VEK::EntityKind::kVertex;
        default:
            return {};
    }
}

}  // namespace

HuxResult find_by_point(const GqGePoint3d& point, const QRxENTITY& entity, QRxDualCurrency::EType kind,
                        ObeVector<QRxENTITY>& found, ObeVector<QRxENTITY>* nearest, double tolerance) {
    const std::optional<VEK::EntityKind> wanted = searchable_kind(kind);
    // A kind that cannot be searched for is a success with nothing found, not an error.
    if (!wanted) return {};
    ENTITY_LIST entities, parts;
    HUX_RETURN_UNLESS_OK(result_from_outcome(KAPI_INTERSECT_TEST::find_by_point(
        to_kernel(point), GetPointer(entity), *wanted, tolerance, entities, parts)));
    // Reached only after success, so a failed search leaves both lists as they were.
    AppendCurrencies(found, entities);
    if (nearest) AppendCurrencies(*nearest, parts);
    return {};
}

QRxFACE find_face_by_point(const GqGePoint3d& point, const QRxBODY& body, double) {
    ObeVector<QRxENTITY> faces;
    // Always searches with the kernel's own resabs. The result is ignored, so a failed search
    // looks like a point on no face.
    find_by_point(point, body, QRxDualCurrency::eFace, faces, nullptr, VEK::resabs);
    return faces.empty() ? QRxFACE() : QRxFACE(faces.front());
}

HuxResult find_normal_point_to_face(const GqGePoint3d& point, const QRxFACE& face, GqGePoint3d& foot,
                                    bool withinFace) {
    VEK::position found;
    const outcome result =
        KAPI_LEGACY::closest_point_normal_to_face(to_kernel(point), GetPointer(face), found, withinFace);
    foot = to_gqge(found);
    return result_from_outcome(result);
}

PointBodyContainment point_body_containment(const GqGePoint3d& point, const QRxBODY& body) {
    return containment_of<PointBodyContainment>(point, GetPointer(body));
}

PointFaceContainment point_face_containment(const GqGePoint3d& point, const QRxFACE& face) {
    return containment_of<PointFaceContainment>(point, GetPointer(face));
}

PointBodyContainment point_in_shell(const GqGePoint3d& point, const QRxSHELL& shell) {
    return containment_of<PointBodyContainment>(point, GetPointer(shell));
}

bool find_sample_interior_point(const QRxFACE& face, GqGePoint3d& point) {
    VEK::position inner;
    // The signature that the kernel makes for a face is a point inside it, which is why this call
    // serves here.
    const bool found = KAPI_INTERSECT_TEST::create_entity_signature(GetPointer(face), inner).ok();
    point = to_gqge(inner);
    return found;
}

HuxResult intersect_Edge_Edge(const QRxEDGE& first, const QRxEDGE& second, bool overlapEnds,
                              ObeVector<GqGePoint3d>& points, ObeVector<double>& firstParams,
                              ObeVector<double>& secondParams, bool ignoreFailure) {
    std::vector<VEK::position> positions;
    std::vector<double> onFirst, onSecond;
    const outcome result = KAPI_LEGACY::intersect_edge_curves(GetPointer(first), GetPointer(second),
                                                              overlapEnds, positions, onFirst, onSecond);
    // Index i means the same meeting point in all three lists, provided that they were equally
    // long on entry. Whatever was found is appended even when the call failed.
    for (const VEK::position& position : positions) points.push_back(to_gqge(position));
    firstParams.insert(firstParams.end(), onFirst.begin(), onFirst.end());
    secondParams.insert(secondParams.end(), onSecond.begin(), onSecond.end());
    return result_unless(ignoreFailure, result);
}

HuxResult intersect_Edge_Edge_Relation(const QRxEDGE& first, const QRxEDGE& second, bool& coincident,
                                       bool& firstWithinSecond, bool& secondWithinFirst) {
    using enum VEK::edge_overlap_type;
    VEK::edge_overlap_type kind = kApart;
    const outcome result = KAPI_LEGACY::compute_edge_overlap(GetPointer(first), GetPointer(second), kind);
    // One kind is compared with three different values, so coinciding edges set just the first
    // flag and neither of the others. To ask whether the first edge lies within the second in the
    // wider sense, test coincident or firstWithinSecond.
    coincident = kind == kCoincidesWithEdge;
    firstWithinSecond = kind == kWithinEdge;
    secondWithinFirst = kind == kContainsEdge;
    return result_from_outcome(result);
}

HuxResult intersect_Edge_Face(const QRxEDGE& edge, const QRxFACE& face, ObeVector<QRxENTITY>& found,
                              bool ignoreFailure) {
    const QRxSetActivePartition scope(edge);
    ENTITY_LIST entities;
    const outcome result = KAPI_LEGACY::edge_face_int(GetPointer(edge), GetPointer(face), entities);
    // Appended before the outcome is considered, so entities made before a failure still reach the
    // caller.
    AppendCurrencies(found, entities);
    return result_unless(ignoreFailure, result);
}

HuxResult intersect_Face_Face(const QRxFACE& first, const QRxFACE& second, QRxBODY& result,
                              bool ignoreFailure) {
    const QRxSetActivePartition scope(first);
    BODY* section = nullptr;
    const outcome intersected = KAPI_LEGACY::face_face_int(GetPointer(first), GetPointer(second), section);
    // Null after a success means that the faces do not meet. After a failure the old handle stays,
    // and with ignoreFailure the call still reports success, so pass in a null handle if the two
    // must not be confused with an earlier body.
    if (intersected.ok()) result = xqrx::MakeCurrency(section);
    return result_unless(ignoreFailure, intersected);
}

HuxResult intersect_FaceSurf_FaceSurf(const QRxFACE& first, const QRxFACE& second, ObeVector<QRxEDGE>& edges,
                                      ObeRef<QRxPartition> partition) {
    // The partition comes from the caller here, not from the first argument as in the two
    // functions above.
    const QRxSetActivePartition scope(partition);
    std::vector<EDGE*> made;
    const outcome result = KAPI_LEGACY::intersect_face_surfaces(GetPointer(first), GetPointer(second), made);
    AppendCurrencies(edges, made);
    return result_from_outcome(result);
}

}  // namespace qrx
