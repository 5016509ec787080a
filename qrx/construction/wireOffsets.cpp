#include "qrx/construction/wireOffsets.h"

#include <algorithm>

#include "platform/gqge/line3d.h"
#include "platform/obe/segment.h"
#include "platform/vek/api/wireOffset.h"
#include "platform/vek/model/topology.h"
#include "qrx/construction/evaluators.h"
#include "qrx/construction/geometryValues.h"
#include "qrx/construction/rayTests.h"
#include "qrx/construction/wires.h"
#include "qrx/queries/collection.h"
#include "qrx/queries/kernelOperations.h"
#include "qrx/queries/navigation.h"
#include "qrx/queries/picking.h"
#include "qrx/queries/planarBodies.h"
#include "qrx/queries/predicates.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/conversions.h"
#include "qrx/session/deletion.h"
#include "qrx/session/handleLists.h"
#include "qrx/session/results.h"

namespace qrx {
namespace {

using VEK::resabs;

constexpr HuxError kNoOpenWire{"offset", 0xE0120155, 48};
constexpr HuxError kWireIsClosed{"offset", 0xE0120155, 54};
constexpr HuxError kWireIsOpen{"offset", 0xE0120154, 314};
constexpr HuxError kNoClosedWire{"offset", 0xE0120155, 321};
constexpr HuxError kNoVertexAtPick{"offset", 0xE0120155, 328};
constexpr HuxError kNoBody{"offset", 0xE0120155, 495};
constexpr HuxError kNoWire{"offset", 0xE0120155, 502};

constexpr int kExtendCurves = static_cast<int>(VEK::gap_closure::kExtension);

outcome offset(const QRxBODY& wire, const GqGeVector3d& normal, double distance, int gapKind, QRxBODY& out) {
    const VEK::unit_vector direction = to_kernel_unit(normal);
    BODY* body = nullptr;
    const outcome result =
        qrxVEK::offset_planar_wire(xqrx::GetPointer(wire), distance, &direction, body, gapKind);
    out = xqrx::MakeCurrency(body);
    return result;
}

double total_wire_area(const QRxBODY& body) {
    ObeVector<QRxWIRE> wires;
    get_all_wires(body, wires);
    double total = 0;
    for (const QRxWIRE& wire : wires) {
        double area = 0;
        find_wire_area(wire, area);
        total += area;
    }
    return total;
}

ObeVector<QRxCOEDGE> coedges_from(const QRxBODY& wire, const GqGePoint3d& start, double tolerance) {
    ObeVector<QRxCOEDGE> coedges;
    const QRxVERTEX vertex = find_vertex_at_point(wire, start, tolerance);
    if (vertex.IsNotNULL() && get_wire(wire).IsNotNULL())
        get_ordered_coedges_from_wire(get_wire(wire), vertex, coedges);
    return coedges;
}

/// Whether the side towards tangent x normal is the outside: a ray that enters there leaves as often as it
/// enters.
bool kernel_offsets_outwards(const QRxBODY& wire, const QRxCOEDGE& coedge, const GqGeVector3d& normal) {
    const GqGeVector3d side = coedge_mid_direction(coedge).crossProduct(normal).normal();
    ObeVector<QRxENTITY> hits;
    std::vector<double> distances;
    ray_test_entity(coedge_mid_position(coedge) + side, -side, resabs, /*maximumHits=*/0, wire, hits,
                    distances);
    return std::count_if(distances.begin(), distances.end(),
                         [](double distance) { return distance >= 1 - resabs; }) %
               2 ==
           0;
}

/// The points and curves of a closed wire, as they are gathered.
struct Band {
    ObeVector<GqGePoint3d> points;
    std::vector<std::unique_ptr<GqGeCurve3d>> curves;
    bool native;

    void follow(const QRxCOEDGE& coedge, bool backwards) {
        points.push_back(backwards ? coedge_end_position(coedge) : coedge_start_position(coedge));
        const auto& curve = curves.emplace_back(make_curve3d(
            get_edge(coedge), Obe::TransientSegment(Obe::eUntransacted), native, /*unbounded=*/false));
        if (curve && backwards != is_ReverseCoedge(coedge)) curve->reverseParam();
    }
    void cross(const GqGePoint3d& from, const GqGePoint3d& to) {
        points.push_back(from);
        curves.push_back(std::make_unique<GqGeLine3d>(from, to));
    }
    HuxResult build(QRxBODY& wire, ObeRef<QRxPartition> partition) const {
        ObeVector<GqGeCurve3d*> borrowed;
        for (const auto& curve : curves) borrowed.push_back(curve.get());
        return build_wire(/*closed=*/true, points, borrowed, wire, partition);
    }
};

}  // namespace

HuxResult offset_closed_planar_wire(const QRxBODY& wire, GqGePoint3d pick, GqGeVector3d normal,
                                    double distance, bool flip, ObeVector<GqGePoint3d>& /*unused*/,
                                    QRxBODY& out) {
    out = {};
    const QRxSetActivePartition scope(wire);
    if (!is_closed_wire(wire)) return kWireIsOpen;
    if (get_wire(wire).IsNULL()) return kNoClosedWire;
    const ObeVector<QRxCOEDGE> coedges = coedges_from(wire, pick, 10 * VEK::resfit);
    if (coedges.empty()) return kNoVertexAtPick;
    const bool negate = kernel_offsets_outwards(wire, coedges.front(), normal) != flip;
    return result_from_outcome(offset(wire, normal, negate ? -distance : distance, kExtendCurves, out));
}

HuxResult offset_open_planar_wire(const QRxBODY& wire, GqGeVector3d normal, double distance, QRxBODY& out) {
    if (get_wire(wire).IsNULL()) return kNoOpenWire;
    if (is_closed_wire(wire)) return kWireIsClosed;
    const QRxSetActivePartition scope(wire);
    return result_from_outcome(offset(wire, normal, distance, kExtendCurves, out));
}

HuxResult offset_closed_section_wire(const QRxBODY& wire, GqGeVector3d normal, double distance,
                                     ObeVector<GqGePoint3d>& /*unused*/, QRxBODY& out, int gapKind,
                                     bool positiveGrows) {
    const QRxSetActivePartition scope(wire);
    const GqGeVector3d side = positiveGrows ? normal : -normal;
    const bool mustShrink = positiveGrows ? distance < 0 : distance >= 0;
    QRxBODY first;
    const outcome tried = offset(wire, side, distance, gapKind, first);
    const double area = total_wire_area(first);
    if (!tried.ok() || (area < total_wire_area(wire)) == mustShrink) {
        out = first;
        return result_from_outcome(tried);
    }
    delete_entity(first);
    if (!mustShrink && area < resabs) return result_from_outcome(outcome(VEK::error::kFailed));
    return result_from_outcome(offset(wire, -side, distance, gapKind, out));
}

HuxResult offset_wire(const QRxBODY& wire, GqGePoint3d start, GqGeVector3d normal, double distance,
                      ObeVector<GqGePoint3d>& offsetPoints, QRxBODY& band, bool externalCurves) {
    band = {};
    const QRxSetActivePartition scope(wire);
    const ObeVector<QRxCOEDGE> near = coedges_from(wire, start, resabs);
    if (near.empty()) return {};
    const GqGePoint3d end = coedge_end_position(near.back());
    const GqGePoint3d farStart =
        start + coedge_start_direction(near.front()).crossProduct(normal.normal()) * distance;
    const GqGePoint3d farEnd =
        end + coedge_end_direction(near.back()).crossProduct(normal.normal()) * distance;
    QRxBODY other;
    HUX_RETURN_UNLESS_OK(result_from_outcome(offset(wire, normal, distance, kExtendCurves, other)));

    HuxResult result;
    if (const ObeVector<QRxCOEDGE> far = coedges_from(other, farStart, resabs); !far.empty()) {
        for (const QRxCOEDGE& coedge : far) offsetPoints.push_back(coedge_start_position(coedge));
        offsetPoints.push_back(coedge_end_position(far.back()));
        Band rim{.native = !externalCurves};
        for (const QRxCOEDGE& coedge : near) rim.follow(coedge, /*backwards=*/false);
        rim.cross(end, farEnd);
        for (auto coedge = far.rbegin(); coedge != far.rend(); ++coedge)
            rim.follow(*coedge, /*backwards=*/true);
        rim.cross(farStart, start);
        result = rim.build(band, PartitionOf(wire));
    }
    delete_entity(other);
    return result;
}

HuxResult kapi_offset_planar_wire_func(const QRxBODY& wire, GqGeVector3d normal, double distance, int gapKind,
                                       QRxBODY& out) {
    if (wire.IsNULL()) return kNoBody;
    if (get_wire(wire).IsNULL()) return kNoWire;
    const QRxSetActivePartition scope(wire);
    KAPI_OFFSET_PLANAR_WIRE offsetter(xqrx::GetPointer(wire), to_kernel_unit(normal));
    BODY* body = nullptr;
    outcome result = offsetter.set_gap_closure(static_cast<VEK::gap_closure>(gapKind));
    if (result.ok()) result = offsetter.compute(distance, body);
    out = xqrx::MakeCurrency(body);
    return result_from_outcome(result);
}

HuxResult offset_face_boundaries(const ObeVector<QRxFACE>& faces, double distance, QRxBODY& out) {
    if (faces.empty()) return {};
    BODY* body = nullptr;
    const outcome result = VEK::offset_face_boundaries(xqrx::GetPointers(faces), distance, body);
    out = xqrx::MakeCurrency(body);
    return result_from_outcome(result);
}

void wire_to_chain(const QRxBODY& wire, ObeVector<QRxCOEDGE>& chain) {
    const ObeVector<QRxCOEDGE> all = coedges_of(get_lump(wire));
    if (all.empty()) return;
    COEDGE* seed = xqrx::GetPointer(all.front());
    COEDGE* first = seed->previous() ? seed->previous() : seed;
    const VERTEX* ahead = first != seed && first->start() == seed->start() ? first->start() : first->end();
    COEDGE* current = first;
    for (std::size_t step = 0; step < all.size(); ++step) {
        chain.push_back(xqrx::MakeCurrency(current));
        COEDGE* next = current->start() == ahead ? current->previous() : current->next();
        if (!next || next == current || next == first) return;
        current = next;
        ahead = current->start() != ahead ? current->start() : current->end();
    }
}

}  // namespace qrx
