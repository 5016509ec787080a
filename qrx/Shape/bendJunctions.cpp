/*
 * Works out joining and cutting geometry on kernel bodies: the edges where a bend face meets its
 * neighbours, splits of faces along curves, wires across inner loops, and the curves where united
 * bodies intersect. A last test tells open volumes from solids and bare wires. The functions do
 * not call one another and keep no state between calls; results go into the caller's arguments.
 * Where new wires are built, they go into the partition of the body or face at hand.
 */
#include "qrx/Shape/bendJunctions.h"

#include <cmath>

#include "platform/bendkit/multiFlange.h"
#include "platform/gqge/extension/values.h"
#include "platform/gqge/line3d.h"
#include "platform/gqge/tolerance.h"
#include "platform/vek/api/query.h"
#include "platform/vek/api/unfold.h"
#include "platform/vek/model/topology.h"
#include "qrx/construction/evaluators.h"
#include "qrx/construction/wires.h"
#include "qrx/profiles/split.h"
#include "qrx/queries/collection.h"
#include "qrx/queries/definitions.h"
#include "qrx/queries/navigation.h"
#include "qrx/queries/predicates.h"
#include "qrx/queries/tolerances.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/deletion.h"
#include "qrx/session/geometryHooks.h"
#include "qrx/session/partitionLookup.h"

using GqGe::to_gqge;

namespace qrx {
namespace {

bool planar_and_parallel(const QRxFACE& face, const GqGeVector3d& normal, const GqGeTol& tolerance) {
    return is_PlanarFace(face) && face_normal(face, plane_point(face)).isParallelTo(normal, tolerance);
}

// Finds for each of the two recorded planes the nearest linear edge that runs parallel to it.
// `planes` and `directions` grow in step, one entry for each edge found.
void junctions_by_record(const QRxFACE& face, const ObeVector<QRxEDGE>& edges, const GqGePlane& planeA,
                         const GqGePlane& planeB, const GqGeTol& tolerance, QRxEDGE& first, QRxEDGE& second,
                         std::vector<GqGePlane>& planes, std::vector<GqGeVector3d>& directions) {
    // While no edge is held, the first candidate is taken at whatever distance, even beyond 10.
    // The starting values matter only if the caller passes in an edge that is not null.
    double bestA = 10.0, bestB = 10.0;
    for (const QRxEDGE& edge : edges) {
        if (!is_LinearEdge(edge)) continue;
        const GqGePoint3d start = edge_start_position(edge);
        const GqGeVector3d along = edge_start_direction(edge);
        const bool squareToA = along.isPerpendicularTo(planeA.normal(), tolerance);
        const bool squareToB = along.isPerpendicularTo(planeB.normal(), tolerance);
        if (!squareToA && !squareToB) continue;
        ObeVector<QRxFACE> neighbours;
        get_all_faces(edge, neighbours);
        // A neighbour counts if it is curved, or planar but not parallel to plane A. An edge with
        // no face besides `face` is passed over.
        const bool meetsOther = std::ranges::any_of(neighbours, [&](const QRxFACE& other) {
            return other != face && !planar_and_parallel(other, planeA.normal(), tolerance);
        });
        if (!meetsOther) continue;
        const double toA = std::abs(planeA.signedDistanceTo(start));
        const double toB = std::abs(planeB.signedDistanceTo(start));
        // An edge parallel to both planes goes to the nearer one, and to A on a tie. With
        // distances 0 to A and 5 to B it competes for A; with 5 and 0, for B.
        const bool sideA = squareToA && (!squareToB || toA <= toB);
        if (sideA && (first.IsNULL() || toA < bestA)) {
            first = edge;
            bestA = toA;
        } else if (!sideA && (second.IsNULL() || toB < bestB)) {
            second = edge;
            bestB = toB;
        }
    }
    // Entries are added after the loop, when the nearest edges are settled. If only `second` was
    // found, plane B is the first entry added, so an index does not tell A from B.
    if (!first.IsNULL()) {
        planes.push_back(planeA);
        directions.push_back(edge_start_direction(first));
    }
    if (!second.IsNULL()) {
        planes.push_back(planeB);
        directions.push_back(edge_start_direction(second));
    }
}

// Derives the planes from the geometry instead: an edge qualifies if it borders another planar
// face parallel to this one. The first two in edge order are taken, without comparing distances.
void junctions_by_plane(const QRxFACE& face, const ObeVector<QRxEDGE>& edges, const GqGeTol& tolerance,
                        QRxEDGE& first, QRxEDGE& second, std::vector<GqGePlane>& planes,
                        std::vector<GqGeVector3d>& directions) {
    const GqGePoint3d origin = plane_point(face);
    const GqGeVector3d normal = face_normal(face, origin);
    for (const QRxEDGE& edge : edges) {
        ObeVector<QRxFACE> neighbours;
        get_all_faces(edge, neighbours);
        if (std::ranges::none_of(neighbours, [&](const QRxFACE& other) {
                return other != face && planar_and_parallel(other, normal, tolerance);
            })) {
            continue;
        }
        const GqGePoint3d start = edge_start_position(edge);
        const GqGeVector3d along = edge_start_direction(edge);
        GqGeVector3d across = normal.crossProduct(along);
        // Turns the plane's normal towards the face's plane point. With face normal (0,0,1), edge
        // direction (1,0,0) and plane point (0,3,0), an edge starting at the origin gives (0,1,0)
        // and a product of 3, which is kept. One starting at (0,6,0) gives -3 and is flipped to
        // (0,-1,0).
        if (across.dotProduct(origin - start) < 0) across = -across;
        planes.emplace_back(start, across);
        directions.push_back(along);
        (first.IsNULL() ? first : second) = edge;
        if (!second.IsNULL()) return;
    }
}

}  // namespace

void GetBendJunctionEdges(const QRxFACE& face, QRxEDGE& first, QRxEDGE& second,
                          std::vector<GqGePlane>& planes, std::vector<GqGeVector3d>& directions) {
    // For a face that is not planar, the four outputs stay as the caller passed them.
    if (!is_PlanarFace(face)) return;
    const GqGeTol tolerance(get_resabs(), get_resabs());
    ObeVector<QRxEDGE> edges;
    get_all_edges(face, edges);
    VEK::position pointA, pointB;
    VEK::unit_vector normalA, normalB;
    const outcome record = VEK::KAPI_UNFOLD().get_defm_data_attrib_data(
        static_cast<VEK::FACE*>(xqrx::GetPointer(face)), false, pointA, normalA, pointB, normalB);
    // The record on the face supplies both planes. Where it cannot be read, they are worked out
    // from the neighbouring faces.
    if (record.ok()) {
        junctions_by_record(face, edges, GqGePlane(to_gqge(pointA), to_gqge(normalA)),
                            GqGePlane(to_gqge(pointB), to_gqge(normalB)), tolerance, first, second, planes,
                            directions);
    } else {
        junctions_by_plane(face, edges, tolerance, first, second, planes, directions);
    }
}

HuxResult SplitFacesWithDetailEdges(const std::vector<GqGeCurve3d*>& curves, QRxBODY& body) {
    HuxResult first;
    if (body.IsNULL()) return first;
    // A failure does not stop the loop. If the second of three curves fails, the first and third
    // still split the body, and the second's failure is returned.
    const auto keep_first = [&](const HuxResult& result) {
        if (first.IsOk() && !result.IsOk()) first = result;
    };
    for (GqGeCurve3d* curve : curves) {
        GqGePoint3d start, end;
        if (curve) {
            curve->hasStartPoint(start);
            curve->hasEndPoint(end);
        }
        QRxBODY wire;
        const HuxResult built = build_wire(false, {start, end}, {curve}, wire, PartitionOf(body));
        keep_first(built);
        // A wire that could not be built splits nothing.
        if (!built.IsOk() || wire.IsNULL()) continue;
        ObeVector<QRxFACE> none;
        keep_first(split_faces(wire, body, none, true));
        // The wire serves only as a cutting tool, so it goes whether or not the split succeeded.
        delete_entity(wire);
    }
    return first;
}

// On each loop not classified as outer, joins two far-apart points among the given vertices with a
// straight wire.
void add_edge_between_vertices_on_same_inner_loop(const std::vector<QRxVERTEX>& vertices, const QRxFACE& face,
                                                  QRxBODY& wires) {
    if (face.IsNULL()) return;
    const QRxSetActivePartition inPartition(face);
    const double resabs = get_resabs();
    const GqGeTol onEdge(resabs, 1e-12);
    const auto* kernelFace = static_cast<const VEK::FACE*>(xqrx::GetPointer(face));
    for (const VEK::LOOP* loop : kernelFace->loops()) {
        VEK::loop_class kind = VEK::loop_class::kApex;
        // A loop that the kernel cannot classify is skipped like an outer one.
        if (!KAPI_LEGACY::classify_loop(loop, kind).ok() || kind == VEK::loop_class::kOuter) continue;
        std::vector<GqGePoint3d> points;
        for (const QRxVERTEX& vertex : vertices) {
            const GqGePoint3d at = get_position(vertex);
            for (const VEK::COEDGE* coedge : loop->coedges()) {
                const QRxEDGE edge = xqrx::MakeCurrency(coedge->edge());
                const double t = edge_rel_param(edge, at);
                // The parameter runs from 0 to 1 along the edge, with some slack at the ends. It
                // does not show how far off the edge the vertex lies: one beside the middle gives
                // 0.5, so the positions are compared too.
                if (t >= -resabs && t <= 1 + resabs &&
                    edge_rel_param_position(edge, t).isEqualTo(at, onEdge)) {
                    points.push_back(at);
                    // A vertex where two edges of the loop meet lies on both; stopping here counts
                    // it once.
                    break;
                }
            }
        }
        if (points.size() < 2) continue;
        const auto farthest_from = [&](const GqGePoint3d& from) {
            return *std::ranges::max_element(points, std::less<>(),
                                             [&](const GqGePoint3d& p) { return p.distanceTo(from); });
        };
        // Two sweeps reach the extremes of points on a line. For points at 4, 0 and 10, the
        // farthest from 4 is 10, and the farthest from 10 is 0.
        const GqGePoint3d first = farthest_from(points.front());
        const GqGePoint3d second = farthest_from(first);
        GqGeLineSeg3d segment(first, second);
        QRxBODY wire;
        build_wire(false, {first, second}, {&segment}, wire, PartitionOf(face));
        if (wire.IsNULL()) continue;
        // The first wire becomes the result and later ones are united with it. A body that the
        // caller passed in is extended, not replaced.
        if (wires.IsNULL()) {
            wires = wire;
        } else {
            unite_wires(wire, wires);
        }
    }
}

bool unite_bodies_and_find_intersection_curves(const std::vector<QRxBODY>& bodies, bool& overlapped,
                                               std::vector<GqGeCurve3d*>& curves, bool keepFacesApart) {
    std::vector<VEK::BODY*> kernelBodies;
    for (const QRxBODY& body : bodies)
        kernelBodies.push_back(static_cast<VEK::BODY*>(xqrx::GetPointer(body)));
    std::vector<GqGeCurve3d*> found;
    const QRxSetActivePartition inPartition(bodies.empty() ? QRxBODY() : bodies.front());
    if (!BK::MultiFlange::unite_bodies_and_find_intersection_curves(kernelBodies, overlapped, found,
                                                                    keepFacesApart)
             .is_ok()) {
        // On this path `curves` is unchanged, but `overlapped` may already have been written.
        return false;
    }
    const QRxObeTransientSegmentForGqGe inTransientSegment;
    // With the room reserved, `push_back` does not reallocate, so it cannot throw and lose a
    // released copy.
    curves.reserve(curves.size() + found.size());
    for (GqGeCurve3d* curve : found) {
        // The caller receives plain pointers to copies and has to delete them; the curves from the
        // unite call end here.
        curves.push_back(curve->copy().release());
        delete curve;
    }
    return true;
}

// True for a body that has lumps, is not a solid, and has no lump made of wires alone. A null or
// empty body gives false.
bool contains_open_volume_comprehensive_test(const QRxBODY& body) {
    const VEK::BODY* kernelBody = static_cast<const VEK::BODY*>(xqrx::GetPointer(body));
    if (!kernelBody || kernelBody->lumps().empty()) return false;
    if (is_solid_body_comprehensive_test(body)) return false;
    for (const VEK::LUMP* lump : kernelBody->lumps()) {
        bool faces = false, edges = false;
        // The flags are gathered over the whole lump, so a shell of wires does no harm when
        // another shell of the same lump has faces.
        for (const VEK::SHELL* shell : lump->shells()) {
            faces = faces || !shell->faces().empty();
            edges = edges || !shell->wires().empty();
        }
        if (!faces && edges) return false;
    }
    return true;
}

}  // namespace qrx
