/*
 * Builds kernel wire bodies from points, curves, coedges or edges, unites and queries them, and
 * covers them with faces. Handles become kernel pointers and curves, one or more kernel calls do
 * the modelling, and their outcome comes back as a HuxResult or a bool. Functions that create or
 * change bodies open a QRxSetActivePartition scope before the kernel call, taken from the target
 * or from an input. All builders but make_wire_from_crvs hand the body out through `making`, which
 * writes the caller's handle even on failure.
 */
#include "qrx/construction/wires.h"

#include <algorithm>
#include <memory>

#include "platform/gqge/curve3d.h"
#include "platform/obe/segment.h"
#include "platform/vek/api/check.h"
#include "platform/vek/api/construct.h"
#include "platform/vek/api/query.h"
#include "platform/vek/api/topology.h"
#include "platform/vek/api/wires.h"
#include "platform/vek/geometry/curve.h"
#include "platform/vek/model/entityList.h"
#include "platform/vek/model/topology.h"
#include "qrx/construction/geometryValues.h"
#include "qrx/construction/kernelGeometry.h"
#include "qrx/queries/predicates.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/conversions.h"
#include "qrx/session/handleLists.h"
#include "qrx/session/historyGuards.h"
#include "qrx/session/results.h"

namespace qrx {
namespace {

// For a covering that the kernel reports as a success although a face has no surface, so that no
// kernel outcome could describe it.
constexpr HuxError kCoverWithoutSurface{"body", 0xE0120147, 1427};

using OwnedCurve = std::unique_ptr<VEK::curve>;

OwnedCurve kernel_curve(const GqGeCurve3d* curve) { return OwnedCurve(xqrx::GetPointer(make_curve(curve))); }

/// The coedge's curve, running as the coedge does.
OwnedCurve kernel_curve(const COEDGE* coedge, ObeSegment* segment, bool native) {
    OwnedCurve curve =
        kernel_curve(make_curve3d(xqrx::MakeCurrency(coedge->edge()), segment, native, false).get());
    // What was converted is the edge's curve, and a reversed coedge runs against its edge. Without
    // the flip the curve would lead from the coedge's end to its start, against the order in which
    // the points are collected.
    if (curve && coedge->reversed()) curve->negate();
    return curve;
}

/// Runs `make`, which is given the kernel's output, and hands that out.
template <class Make>
HuxResult making(QRxBODY& wire, Make make) {
    // Starts null, so that a call that fails without making a body leaves null in `wire` and not a
    // stale handle. The assignment below does not wait for a look at the outcome.
    BODY* body = nullptr;
    const outcome made = make(body);
    wire = xqrx::MakeCurrency(body);
    return result_from_outcome(made);
}

HuxResult build(BODY* existing, bool closed, const std::vector<VEK::position>& points,
                const std::vector<OwnedCurve>& curves, QRxBODY& wire) {
    // The slots borrow from `curves`, which the caller keeps alive until the kernel call has
    // returned. A null entry keeps its place, so slot i still belongs to the segment that leaves
    // point i.
    std::vector<const VEK::curve*> slots;
    for (const OwnedCurve& curve : curves) slots.push_back(curve.get());
    return making(
        wire, [&](BODY*& body) { return KAPI_LEGACY::build_wire(existing, closed, points, slots, body); });
}

std::vector<VEK::position> positions_of(const ObeVector<GqGePoint3d>& points) {
    std::vector<VEK::position> positions;
    for (const GqGePoint3d& point : points) positions.push_back(to_kernel(point));
    return positions;
}

bool all_alive(const ObeVector<QRxCOEDGE>& coedges) {
    return std::all_of(coedges.begin(), coedges.end(),
                       [](const QRxCOEDGE& coedge) { return QRxSafeENTITY(coedge).IsNotNULL(); });
}

}  // namespace

HuxResult build_wire(const ObeVector<GqGePoint3d>& points, QRxBODY& wire, ObeRef<QRxPartition> target) {
    if (points.empty()) return {};
    const QRxSetActivePartition scope(target);
    return making(wire, [&](BODY*& body) {
        return KAPI_CONSTRUCT::wire_from_points(nullptr, positions_of(points), body);
    });
}

HuxResult build_wire(bool closed, const ObeVector<GqGePoint3d>& points, const ObeVector<GqGeCurve3d*>& curves,
                     QRxBODY& wire, ObeRef<QRxPartition> target) {
    if (points.empty()) return {};
    const QRxSetActivePartition scope(target);
    std::vector<OwnedCurve> slots;
    {
        // Ends with this block, so it covers the conversions but not the building of the wire.
        const QRxNOP conversions;
        // Only curves that convert get a slot. With points P0 to P3 and curves {a, null, c} the
        // slots are {a, c}: a spans P0 to P1, c takes P1 to P2, and nothing is given for P2 to P3.
        for (const GqGeCurve3d* curve : curves) {
            if (OwnedCurve converted = kernel_curve(curve)) slots.push_back(std::move(converted));
        }
    }
    return build(nullptr, closed, positions_of(points), slots, wire);
}

HuxResult make_wire(const ObeVector<QRxCOEDGE>& coedges, QRxBODY& wire, bool closed, bool nativeCurves) {
    if (coedges.empty()) return {};
    // Comes before the scope and the loop, since both use the coedges and the loop dereferences
    // them.
    if (!all_alive(coedges)) return result_from_outcome(outcome(VEK::error::kNullInput));
    const QRxSetActivePartition scope(coedges);
    std::vector<VEK::position> points;
    std::vector<OwnedCurve> slots;
    for (const QRxCOEDGE& handle : coedges) {
        const COEDGE* coedge = xqrx::GetPointer(handle);
        points.push_back(coedge->start()->coords());
        slots.push_back(kernel_curve(coedge, GetSegmentOfEntity(coedge), nativeCurves));
    }
    // An open chain has one point more than it has segments: three coedges give three starts and
    // the last end. A closed one stays at three points, as its last segment returns to the first.
    if (!closed) points.push_back(xqrx::GetPointer(coedges.back())->end()->coords());
    // The old body is read from `wire` here, before `making` replaces the handle with the result.
    return build(xqrx::GetPointer(wire), closed, points, slots, wire);
}

HuxResult make_ewire(const ObeVector<QRxCOEDGE>& coedges, QRxBODY& wire, bool nativeCurves) {
    if (coedges.empty()) return {};
    if (!all_alive(coedges)) return result_from_outcome(outcome(VEK::error::kNullInput));
    const QRxSetActivePartition scope(coedges);
    std::vector<VEK::position> points;
    std::vector<OwnedCurve> slots;
    for (const QRxCOEDGE& handle : coedges) {
        const COEDGE* coedge = xqrx::GetPointer(handle);
        points.push_back(coedge->start()->coords());
        if (OwnedCurve curve = kernel_curve(coedge, Obe::TransientSegment(Obe::eUntransacted), nativeCurves))
            slots.push_back(std::move(curve));
    }
    points.resize(slots.size());
    return build(xqrx::GetPointer(wire), /*closed=*/true, points, slots, wire);
}

HuxResult make_ewire(const ObeVector<QRxEDGE>& edges, QRxBODY& wire, ObeRef<QRxPartition> target) {
    if (edges.empty()) return {};
    const QRxSetActivePartition scope(target);
    std::vector<EDGE*> pointers = xqrx::GetPointers(edges);
    // Handles without an edge give null pointers, which must not reach the kernel.
    std::erase(pointers, nullptr);
    return making(wire, [&](BODY*& body) {
        return KAPI_CONSTRUCT::wire_from_edges(pointers, body, /*copy_edges=*/false);
    });
}

HuxResult make_wire_from_edges(const ObeVector<QRxEDGE>& edges, QRxBODY& wire, ObeRef<QRxPartition> target) {
    const QRxSetActivePartition scope(target);
    KAPI_MAKE_WIRE_FROM_EDGES maker;
    maker.add_edges_to_copy(xqrx::GetPointers(edges)).ignore();
    return making(wire, [&](BODY*& body) { return maker.make_wire(body); });
}

HuxResult make_wire_from_crvs(const ObeVector<GqGeCurve3d*>& curves, QRxBODY& wire,
                              ObeRef<QRxPartition> target) {
    const QRxSetActivePartition scope(target);
    std::vector<EDGE*> edges;
    outcome made;
    // Each pass adds a slot that the kernel fills, and the first failure ends the loop. If the
    // third of five curves fails, there are three slots, and the first two hold edges.
    for (auto curve = curves.begin(); curve != curves.end() && made.ok(); ++curve) {
        made = KAPI_CONSTRUCT::edge_from_curve(kernel_curve(*curve).get(), edges.emplace_back());
    }
    KAPI_MAKE_WIRE_FROM_EDGES maker;
    BODY* body = nullptr;
    if (made.ok()) made = maker.add_edges_to_consume(edges);
    if (made.ok()) made = maker.make_wire(body);
    // Does not go through `making`, which would overwrite `wire` on failure. The edges made so far
    // are deleted instead, as the caller gets no handle to them, and the outcome of that is
    // ignored so that the first error is the one reported.
    if (made.ok()) {
        wire = xqrx::MakeCurrency(body);
    } else {
        KAPI_DELETE::delete_all(ENTITY_LIST(edges)).ignore();
    }
    return result_from_outcome(made);
}

HuxResult unite_wires(QRxBODY first, QRxBODY second) {
    const QRxSetActivePartition scope(first);
    return result_from_outcome(KAPI_LEGACY::unite_wires(xqrx::GetPointer(first), xqrx::GetPointer(second)));
}

bool is_closed_wire(const QRxBODY& body) {
    VEK::vek_array<WIRE*> wires;
    // The order guards wires[0]: a failed query or a body without wires counts as not closed.
    return KAPI_QUERY::get_wires(xqrx::GetPointer(body), wires).ok() && !wires.empty() &&
           wires[0]->is_closed();
}

bool is_wire_closed(WIRE* wire) { return wire && wire->is_closed(); }

bool is_wire_self_intersecting(const QRxBODY& body) {
    if (!is_WireBody(body)) return false;
    const QRxSetActivePartition scope(body);
    KAPI_CHECK_ENTITY check(xqrx::GetPointer(body));
    check.set_checks_to_do({KAPI_CHECK_ENTITY::Check::kWireIntersections});
    // A check that could not run also gives false, so false does not prove that the wire has no
    // intersections.
    return check.compute().ok() &&
           std::any_of(check.problems().begin(), check.problems().end(), [](const auto& problem) {
               return problem.id == VEK::ProblemId::kWireEdgesCross ||
                      problem.id == VEK::ProblemId::kWireEdgesOverlap;
           });
}

bool get_chained_open_edges(const QRxEDGE& edge, ObeVector<QRxEDGE>& chain) {
    ENTITY_LIST boundary;
    const outcome found =
        KAPI_QUERY::get_nonmanifold_boundary(xqrx::GetPointer(edge), boundary, /*wire_edges=*/false,
                                             /*sheet_edges=*/true, /*in_walking_order=*/true);
    if (!found.ok() || boundary.empty()) return false;
    // Takes the first edge and then the others backwards: with four edges i runs 4, 3, 2, 1, and i
    // % 4 gives 0, 3, 2, 1. The chain so runs against the kernel's walking order. The return above
    // keeps the modulo from a count of zero.
    for (int i = boundary.count(); i > 0; --i)
        chain.emplace_back(xqrx::MakeCurrency(boundary[i % boundary.count()]));
    return true;
}

HuxResult cover_wires(QRxBODY body, QRxsurface surface, ObeVector<QRxFACE>& faces) {
    const QRxSetActivePartition scope(body);
    ENTITY_LIST made;
    HUX_RETURN_UNLESS_OK(result_from_outcome(
        KAPI_LEGACY::cover_wires(xqrx::GetPointer(body), xqrx::GetPointer(surface), made)));
    for (ENTITY* entity : made) {
        FACE* face = VEK::entity_cast<FACE>(entity);
        // Faces that came before this one stay in `faces`, so the list may be partly filled on
        // this error.
        if (!face->equation()) return kCoverWithoutSurface;
        faces.push_back(xqrx::MakeCurrency(face));
    }
    return {};
}

HuxResult cover_sheet(QRxBODY sheet, QRxsurface surface, ObeVector<QRxFACE>& faces) {
    const QRxSetActivePartition scope(sheet);
    ENTITY_LIST made;
    HUX_RETURN_UNLESS_OK(result_from_outcome(
        KAPI_LEGACY::cover_sheet(xqrx::GetPointer(sheet), xqrx::GetPointer(surface), made)));
    for (ENTITY* face : made) faces.emplace_back(xqrx::MakeCurrency(face));
    return {};
}

HuxResult cover_coplanar_wires(QRxBODY body) {
    const QRxSetActivePartition scope(body);
    // Serves as the one input and as the output. Its value after the call is not read, so the
    // caller sees the result through the body it passed in.
    BODY* sheet = xqrx::GetPointer(body);
    return result_from_outcome(KAPI_CONSTRUCT::sheet_from_coplanar_wires({sheet}, sheet, /*copy=*/false));
}

}  // namespace qrx
