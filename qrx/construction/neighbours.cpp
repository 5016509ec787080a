/*
 * Answers questions about how bodies, faces and edges lie next to each other, and keeps a
 * visibility mark on faces. Some answers come from topology, by walking from edges to vertices to
 * faces; others come from geometry, by comparing positions, boxes and normals within tolerances.
 * Where two bodies cross, the kernel slices them into a temporary body, whose edges yield the
 * curves or the pairs of faces.
 */
#include "qrx/construction/neighbours.h"

#include "platform/vek/api/bounds.h"
#include "platform/vek/api/proximity.h"
#include "platform/vek/api/sections.h"
#include "platform/vek/geometry/surfaces.h"
#include "platform/vek/model/entityList.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "qrx/analysis/faceting/edgeTessellation.h"
#include "qrx/analysis/mass/massProperties.h"
#include "qrx/attributes/genericAttribs.h"
#include "qrx/construction/evaluators.h"
#include "qrx/construction/geometryValues.h"
#include "qrx/queries/boxes.h"
#include "qrx/queries/definitions.h"
#include "qrx/queries/predicates.h"
#include "qrx/session/conversions.h"
#include "qrx/session/handleLists.h"
#include "qrx/session/historyGuards.h"
#include "qrx/session/preferences.h"
#include "qrx/session/results.h"

using xqrx::GetPointer;
using xqrx::MakeCurrency;

namespace qrx {
namespace {

constexpr char kFaceInvisible[] = "FaceInvisible";
// Used both to widen the box tests and as the limit for the exact distance, so the quick test does
// not reject what the exact one would accept.
constexpr double kAdjacentWithin = 10 * VEK::resfit;
constexpr int kTangencySamples = 24;

VEK::box box_of(const ENTITY* entity) {
    VEK::box bounds;
    KAPI_BBOX::get_box(entity, bounds).ignore();
    return bounds;
}

// Looks one way only, from the vertices of `body` to the edges of `other`; callers run it both
// ways. The vertices are moved by the body's transform first.
bool has_vertex_at_an_edge(const BODY* body, const BODY* other) {
    std::vector<VEK::position> points;
    for (const VERTEX* vertex : VEK::vertices_of(body))
        points.push_back(vertex->coords() * body->transform());
    return std::ranges::any_of(VEK::edges_of(other), [&](const EDGE* edge) {
        const VEK::box bounds = box_of(edge);
        return std::ranges::any_of(points, [&](const VEK::position& point) {
            VEK::position closest;
            double distance = 0;
            // The cheap box test comes first, so the distance is computed only for points close to
            // the edge. A distance call that fails counts as not near.
            return bounds.contains(point, kAdjacentWithin) &&
                   KAPI_DISTANCE::calc(edge, point, closest, distance).ok() && distance < kAdjacentWithin;
        });
    });
}

// Adds up the gaps between the ends, for the better of the two ways to pair them, because the
// edges may run in opposite directions. On a line, for an edge from 0 to 10 and one from 10 to 1,
// the pairings give 19 and 1, so the result is 1. The shape between the ends plays no part.
double end_distance(const EDGE* a, const EDGE* b) {
    const auto apart = [](const VERTEX* p, const VERTEX* q) { return distance(p->coords(), q->coords()); };
    return std::min(apart(a->start(), b->start()) + apart(a->end(), b->end()),
                    apart(a->start(), b->end()) + apart(a->end(), b->start()));
}

}  // namespace

void get_adjacent_bodies(const QRxBODY& body, const ObeVector<QRxBODY>& candidates,
                         ObeVector<QRxBODY>& adjacent) {
    const BODY* own = GetPointer(body);
    const VEK::box bounds = box_of(own);
    for (ENTITY* entity : ENTITY_LIST(xqrx::GetPointers(candidates))) {
        BODY* other = VEK::entity_cast<BODY>(entity);
        // The tests go from cheap to costly. Both directions are needed: if a small body's edge
        // from 4 to 6 lies on a long edge from 0 to 10, the small body's vertices touch the long
        // edge, but the ends at 0 and 10 are far from the small one.
        if (other != own && bounds.overlap(box_of(other), kAdjacentWithin) &&
            (has_vertex_at_an_edge(own, other) || has_vertex_at_an_edge(other, own))) {
            adjacent.push_back(MakeCurrency(other));
        }
    }
}

void get_adjacent_faces(const QRxEDGE& edge, const ObeVector<QRxBODY>& bodies, ObeVector<QRxFACE>& faces,
                        double tolerance) {
    const EDGE* entity = GetPointer(edge);
    if (!entity) return;
    // An edge without a coedge, or whose coedge has no partner, falls through to the search by
    // position. When a partner has a face, `bodies` and `tolerance` are not looked at.
    if (const COEDGE* across = entity->coedge() ? entity->coedge()->partner() : nullptr;
        across && across->face()) {
        return faces.push_back(MakeCurrency(across->face()));
    }
    for (const ENTITY* body : ENTITY_LIST(xqrx::GetPointers(bodies))) {
        for (const VERTEX* vertex : VEK::vertices_of(body)) {
            // The edge's own start vertex is skipped, as it would lead back to the faces already
            // joined there.
            if (vertex == entity->start() ||
                distance(vertex->coords(), entity->start()->coords()) >= tolerance)
                continue;
            for (FACE* face : VEK::faces_of(vertex)) {
                // The start must match a vertex but the end only the surface, so a neighbour is
                // found even if its edge is longer or shorter than this one.
                if (face->equation() && face->equation()->test_point_tol(entity->end()->coords(), tolerance))
                    faces.push_back(MakeCurrency(face));
            }
        }
    }
}

void get_all_adjacent_faces(const QRxENTITY& entity, ObeVector<QRxFACE>& faces, int rings) {
    if (!is_EDGE(entity) && !is_FACE(entity)) return;
    ENTITY_LIST seeds(VEK::edges_of(GetPointer(entity)));
    ENTITY_LIST found;
    // `next` carries on from ring to ring, so each edge is expanded once, and the search stops
    // early when a ring brings no new edges. From one face of a cube, ring 1 starts with 4 edges
    // and finds 5 faces, whose edges bring the seeds to 12; ring 2 adds the sixth face; a third
    // ring would have no new edge.
    for (int ring = 0, next = 0; ring < rings && next < seeds.count(); ++ring) {
        for (; next < seeds.count(); ++next) {
            found.add_all(VEK::faces_of(seeds[next]));
            for (const VERTEX* vertex : VEK::vertices_of(seeds[next])) found.add_all(VEK::faces_of(vertex));
        }
        // Goes through all the faces found so far, and relies on the list ignoring entities it
        // already holds.
        for (const ENTITY* face : found) seeds.add_all(VEK::edges_of(face));
    }
    xqrx::AppendCurrencies(faces, found);
}

void get_closest_edges(const QRxFACE& first, const QRxFACE& second, QRxEDGE& ofFirst, QRxEDGE& ofSecond) {
    ofFirst = ofSecond = {};
    double least = HUGE_VAL;
    const std::vector<EDGE*> others = VEK::edges_of(GetPointer(second));
    for (EDGE* a : VEK::edges_of(GetPointer(first))) {
        for (EDGE* b : others) {
            // Only a smaller distance replaces the current pair, so of equally close pairs the
            // first one met is kept.
            if (end_distance(a, b) >= least) continue;
            least = end_distance(a, b);
            ofFirst = MakeCurrency(a);
            ofSecond = MakeCurrency(b);
        }
    }
}

void find_extrusion_bottom_face(const QRxBODY& body, const GqGePoint3d& point, const GqGeVector3d& direction,
                                ObeVector<QRxFACE>& faces) {
    for (FACE* entity : VEK::faces_of(GetPointer(body))) {
        const QRxFACE face = MakeCurrency(entity);
        // Parallel includes opposite, so a face may point either way along `direction`. The dot
        // product measures the offset from the plane, as a distance if `direction` is a unit
        // vector: for point (0, 0, 5), direction (0, 0, 1) and a plane point (3, 4, 5) it is 0,
        // and the face is taken.
        if (is_PlanarFace(face) && plane_normal(face).isParallelTo(direction, {VEK::resabs, VEK::resabs}) &&
            std::abs((plane_point(face) - point).dotProduct(direction)) < VEK::resabs) {
            faces.push_back(face);
        }
    }
}

void find_intersection_curves(ObeSegment* segment, const QRxBODY& first, const QRxBODY& second,
                              ObeVector<GqGeCurve3d*>& curves) {
    const QRxNOP temporaries;
    BODY* slice = nullptr;
    KAPI_SLICE().do_slice(GetPointer(first), GetPointer(second), slice).ignore();
    // The curves are made while the slice is still in use, and an edge that gives no curve is
    // skipped.
    for (EDGE* edge : VEK::edges_of(slice)) {
        if (auto curve = make_curve3d(MakeCurrency(edge), segment, true, false))
            curves.push_back(curve.release());
    }
}

// Entries at the same index belong to the same slice edge, so a face that crosses three others is
// listed three times.
HuxResult find_body_body_intersections(const QRxBODY& first, const QRxBODY& second, int& count,
                                       ObeVector<QRxFACE>& firstFaces, ObeVector<QRxFACE>& secondFaces) {
    if (first.IsNULL() || second.IsNULL()) return {};
    firstFaces.clear();
    secondFaces.clear();
    const QRxNOP temporaries;
    KAPI_SLICE slicer;
    BODY* slice = nullptr;
    const outcome result = slicer.do_slice(GetPointer(first), GetPointer(second), slice);
    for (const EDGE* edge : VEK::edges_of(slice)) {
        ENTITY* a = nullptr;
        ENTITY* b = nullptr;
        // An edge whose parents are not two faces is left out of both lists, which keeps them the
        // same length.
        if (!slicer.get_parents(edge, a, b).ok() || !VEK::entity_cast<FACE>(a) || !VEK::entity_cast<FACE>(b))
            continue;
        firstFaces.emplace_back(MakeCurrency(a));
        secondFaces.emplace_back(MakeCurrency(b));
    }
    count = static_cast<int>(firstFaces.size());
    // The slicer's outcome is returned only now, so the lists and `count` are set on failure too.
    return result_from_outcome(result);
}

bool is_NearTangentEdge(const QRxEDGE& edge, double widthInDegrees) {
    const std::vector<FACE*> faces = VEK::faces_of(GetPointer(edge));
    // An angle needs two sides, so an open edge, or one where three or more faces meet, is not
    // near-tangent.
    if (faces.size() != 2) return false;
    const QRxFACE first = MakeCurrency(faces[0]);
    const QRxFACE second = MakeCurrency(faces[1]);
    ObeVector<GqGePoint3d> points;
    // Between two analytical faces the middle of the edge stands for all of it. Otherwise the
    // angle is sampled along the edge, and one sample in the band is enough.
    if (is_AnalyticalFace(first) && is_AnalyticalFace(second)) {
        points.push_back(edge_mid_position(edge));
    } else {
        tessellate_edge(edge, points, nullptr, kTangencySamples);
    }
    const double base = QRxUtil::GetPreferences()->GetZoduPreferences().GetResNearTangent();
    const auto is_in_band = [&](double angle) {
        // Both ends are excluded. With a base of 0.01 radians and a width of 1 degree, the band
        // runs from 0.01 to about 0.0275.
        return base < angle && angle < base + widthInDegrees * std::numbers::pi / 180;
    };
    return std::ranges::any_of(points, [&](const GqGePoint3d& point) {
        const double angle = face_normal(first, point).angleTo(face_normal(second, point));
        // The normals of two faces that meet smoothly may point opposite ways, which gives an
        // angle near pi. An angle of 3.13 leaves about 0.0116, inside the band of the example
        // above.
        return is_in_band(angle) || is_in_band(std::numbers::pi - angle);
    });
}

HuxResult average_point_on_face(const QRxFACE& face, GqGePoint3d& point) {
    if (is_PlanarFace(face)) {
        point = average_point(face);
        return {};
    }
    VEK::closest_approach nearest;
    const KAPI_ENTITY_DISTANCE from(GetPointer(face), false);
    // The middle of the box can lie off a curved face, so it is replaced by the nearest point on
    // the face. On failure `point` keeps its value.
    HUX_RETURN_UNLESS_OK(
        result_from_outcome(from.compute_distance(to_kernel(get_centroid_box(face)), nearest)));
    point = to_gqge(nearest.point);
    return {};
}

bool is_face_visible(const QRxFACE& face) {
    int value = 0;
    // The presence of the attribute hides the face; its value is not looked at, which is why 0 can
    // be stored.
    return !GetGenericIntAttributeValue(face, kFaceInvisible, value);
}

// `hidden` runs opposite to the name: true hides the face, false shows it. The attribute is
// created only on a face that lacks it, so hiding twice adds no second one.
void set_face_visibility(const QRxFACE& face, bool hidden) {
    if (!hidden) return stripGenericAttributesOnEntByName(face, kFaceInvisible);
    if (is_face_visible(face)) CreateGenericIntAttribute(face, kFaceInvisible, 0);
}

}  // namespace qrx
