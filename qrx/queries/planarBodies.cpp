/*
 * Measures wires and flat sheets, and tells how the regions they bound lie to each other. Work on
 * temporary copies runs with a chosen partition active and under a QRxNOP guard that is declared
 * after it. The centroid of loose edges is found by joining copies of them into one wire and
 * handing that to the overload for an entity. The axis test moves a copy of the wire into a frame
 * built on the axis and reads its box there. The containment tests either probe a face with one
 * point or intersect the two bodies and compare areas.
 */
#include "qrx/queries/planarBodies.h"

#include <algorithm>

#include "platform/gqge/extension/external.h"
#include "platform/vek/api/bounds.h"
#include "platform/vek/api/construct.h"
#include "platform/vek/api/massProperties.h"
#include "platform/vek/api/proximity.h"
#include "platform/vek/api/query.h"
#include "platform/vek/api/transform.h"
#include "platform/vek/api/wires.h"
#include "platform/vek/geometry/curve.h"
#include "platform/vek/model/entityList.h"
#include "platform/vek/model/walk.h"
#include "qrx/construction/booleans.h"
#include "qrx/construction/copies.h"
#include "qrx/queries/collection.h"
#include "qrx/queries/detail/entityAccess.h"
#include "qrx/queries/kernelOperations.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/conversions.h"
#include "qrx/session/historyGuards.h"
#include "qrx/session/results.h"
#include "qrx/session/scratchPartitions.h"

namespace qrx {

using xqrx::GetPointer;

namespace {

constexpr double kFacetTolerance = 0.01;

/// Whether the box reaches beyond the plane x = 0 on both sides.
bool straddles(const VEK::box& bounds) {
    // A wire that only touches the axis doesn't count as crossing it: an x range of 0 to 5 gives
    // false, -1 to 3 gives true.
    constexpr double kMargin = VEK::resabs / 2;
    return bounds.x_range().low() < -kMargin && bounds.x_range().high() > kMargin;
}

/// 0 for a body without faces.
double area_of_first_face(const QRxBODY& body) {
    const ObeVector<QRxFACE> faces = faces_of(body);
    double area = 0;
    VEK::position centroid;
    if (!faces.empty())
        KAPI_LEGACY::planar_face_area_centroid(GetPointer(faces.front()), VEK::resmch, area, centroid);
    return area;
}

/// Gives a wire body its region; a planar sheet has its own already.
bool cover(const QRxBODY& wire) {
    // Without wires the body must already have a face to be compared. A body with neither wires
    // nor faces fails here.
    if (VEK::wires_of(GetPointer(wire)).empty()) return !faces_of(wire).empty();
    ENTITY_LIST faces;
    // The list is only an output of the call. Callers find the new region again through faces_of
    // on the same body.
    return KAPI_LEGACY::cover_wires(GetPointer(wire), /*on=*/nullptr, faces).ok();
}

}  // namespace

HuxResult wire_centroid(const QRxENTITY& wire, double accuracy, GqGePoint3d& centroid) {
    const QRxSetActivePartition scope(wire);
    VEK::position found;
    // An early return leaves the caller's centroid as it was.
    HUX_RETURN_UNLESS_OK(result_from_outcome(KAPI_LEGACY::wire_centroid(GetPointer(wire), accuracy, found)));
    centroid = to_gqge(found);
    return {};
}

HuxResult wire_centroid(const ObeVector<QRxEDGE>& edges, double accuracy, GqGePoint3d& centroid) {
    // A single edge needs no joining. An empty list goes on as a null edge, so the other overload
    // decides its outcome.
    if (edges.size() <= 1)
        return wire_centroid(edges.empty() ? QRxEDGE() : edges.front(), accuracy, centroid);

    const QRxSetActivePartition scope(QRxScratchPartition::GetScratchPartition());
    const QRxNOP undo_afterwards;
    std::vector<EDGE*> copies;
    // Each emplace_back adds a null slot that the copy fills through the returned reference,
    // before the next one could move the vector's storage.
    for (const QRxEDGE& edge : edges)
        HUX_RETURN_UNLESS_OK(
            result_from_outcome(qrxVEK::copy_edge_transformed(GetPointer(edge), copies.emplace_back())));

    VEK::vek_array<BODY*> wires;
    HUX_RETURN_UNLESS_OK(result_from_outcome(KAPI_LEGACY::build_unbranched_wires(copies, wires)));
    // Edges that don't connect give several wires. All are united into the first, so that the
    // centroid counts every edge by its length.
    for (std::size_t i = 1; i < wires.size(); ++i)
        HUX_RETURN_UNLESS_OK(result_from_outcome(KAPI_LEGACY::unite_wires(wires[i], wires.front())));
    // The wire is measured while the guard is still alive. Only plain coordinates leave the
    // function.
    return wire_centroid(xqrx::MakeCurrency(wires.empty() ? nullptr : wires.front()), accuracy, centroid);
}

HuxResult find_wire_area(const QRxWIRE& wire, double& area) {
    const QRxSetActivePartition scope(wire);
    return result_from_outcome(KAPI_LEGACY::wire_area(detail::checked(wire), area));
}

bool AxisCrossesWire(const GqGeVector3d& normal, const GqGePoint3d& axisPoint,
                     const GqGeVector3d& axisDirection, const QRxBODY& wire) {
    if (normal.isZeroLength()) return false;
    // This must come before the frame is built: the cross product of parallel vectors is zero and
    // has no unit vector.
    if (normal.isParallelTo(axisDirection)) return true;

    const QRxSetActivePartition scope(wire);
    const QRxNOP undo_afterwards;
    // The x axis is square to both the axis and the normal, so x = 0 is the plane that holds the
    // two. With the axis along (0, 1, 0) through (2, 0, 0) and the normal (0, 0, 1), x points
    // along (1, 0, 0), and a wire from x = 1 to x = 5 then spans -1 to 3.
    const VEK::transf frame =
        VEK::coordinate_transf(to_kernel(axisPoint), to_kernel_unit(axisDirection.crossProduct(normal)),
                               to_kernel_unit(axisDirection));
    QRxBODY copy;
    // Only the copy is moved, never the wire. A failed copy or transform answers false.
    return copy_body(wire, copy, PartitionOf(wire)).IsOk() &&
           KAPI_EUCLIDEAN_TRANSFORM::apply_transform(GetPointer(copy), frame.inverse()).ok() &&
           straddles(faceted_wire_box(GetPointer(copy)));
}

VEK::box faceted_wire_box(const BODY* wire) {
    VEK::box bounds;
    for (const EDGE* edge : VEK::edges_of(wire)) {
        const VEK::curve* curve = edge->equation();
        if (curve && curve->get_type() == VEK::curve_type::intcurve) {
            GqGePoint3dArray points;
            GqGeDoubleArray params;
            const VEK::interval range = edge->curve_range();
            GqGeExternalCurve3d(*curve).getSamplePoints(range.low(), range.high(), kFacetTolerance, points,
                                                        params);
            // The samples are in the body's own space and need its transform.
            for (const GqGePoint3d& point : points) bounds |= to_kernel(point) * wire->transform();
        } else if (VEK::box exact; VEK::KAPI_BBOX::get_box(edge, exact).ok()) {
            // An edge without a curve, or of any type other than intcurve, comes this way. One
            // whose box can't be had adds nothing.
            bounds |= exact;
        }
    }
    return bounds;
}

bool IsPlanarFaceBodyContained(const QRxFACE& face, const QRxBODY& outer) {
    const QRxSetActivePartition scope(outer);
    VEK::position point;
    // One point stands for the whole face, so a true answer doesn't say that all of the face lies
    // inside.
    if (!KAPI_INTERSECT_TEST::create_entity_signature(GetPointer(face), point).ok()) return false;
    return std::ranges::any_of(faces_of(outer), [&](const QRxFACE& candidate) {
        VEK::point_containment containment{};
        KAPI_INTERSECT_TEST::point_containment_test(point, GetPointer(candidate), containment);
        return containment == VEK::point_containment::kInside;
    });
}

bool IsPlanarFaceBodyContained(const QRxBODY& inner, const QRxBODY& outer) {
    return std::ranges::any_of(faces_of(inner),
                               [&](const QRxFACE& face) { return IsPlanarFaceBodyContained(face, outer); });
}

bool IsPlanarFaceBodyIntersected(const QRxBODY& a, const QRxBODY& b) {
    if (a.IsNULL() || b.IsNULL()) return false;
    bool changed = false;
    // The order of the arguments decides which body keeps the result: here it is a, and the face
    // count below relies on that.
    const HuxResult result =
        intersect(b, a, changed, /*prespecifiedCoincidence=*/false, /*allowMixedWireAndFace=*/false,
                  /*noMerge=*/false, /*singleSidedSheetsAreHalfSpaces=*/false);
    return result.IsOk() && !faces_of(a).empty();
}

PlanarWireBodyContainment IsPlanarWireBodyContained(const QRxBODY& a, const QRxBODY& b) {
    using enum PlanarWireBodyContainment;
    const QRxSetActivePartition scope(a);
    if (!cover(a) || !cover(b)) return kApart;
    // Both areas must be taken before the intersection, which uses up a and replaces the region of
    // b.
    const double area_a = area_of_first_face(a);
    const double area_b = area_of_first_face(b);

    bool changed = false;
    const HuxResult result =
        intersect(a, b, changed, /*prespecifiedCoincidence=*/false, /*allowMixedWireAndFace=*/false,
                  /*noMerge=*/true, /*singleSidedSheetsAreHalfSpaces=*/false);
    if (!result.IsOk()) return kApart;

    // An area's rounding error grows with its size.
    const double overlap = area_of_first_face(b);
    // The lower limit of 1 keeps the tolerance above zero when nothing overlaps.
    const double tolerance = VEK::resnor * std::max(1.0, overlap);
    // With areas of 4 and 10, an overlap of 4 means the first lies in the second, and an overlap
    // of 3 means that they only overlap. Equal regions meet both tests and count as the first in
    // the second.
    if (std::abs(overlap - area_a) < tolerance) return kFirstInSecond;
    if (std::abs(overlap - area_b) < tolerance) return kSecondInFirst;
    return overlap < tolerance ? kApart : kOverlapping;
}

}  // namespace qrx
