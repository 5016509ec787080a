/*
 * Works out the geometry shown while an offset is being dragged. For an edge on a face, the edge
 * is sampled, each sample gets a Station with its step along the face normal, and curves are
 * fitted through the displaced samples. For corners, distances and flips, edges are reduced to 2D
 * lines in a plane and handled there. Nearest-point queries on kernel entities go through one
 * helper. No state is kept between calls, so a caller takes flips from the update functions and
 * passes them to compute_offset_point itself.
 */
#include "qrx/construction/offsetPreview.h"

#include "platform/gqge/curve2d.h"
#include "platform/vek/api/proximity.h"
#include "platform/vek/model/topology.h"
#include "qrx/analysis/faceting/edgeTessellation.h"
#include "qrx/construction/evaluators.h"
#include "qrx/queries/definitions.h"
#include "qrx/queries/navigation.h"
#include "qrx/session/conversions.h"
#include "qrx/session/results.h"

namespace qrx {
namespace {

// The two differ in their last number, which tells whether the original lines or the moved ones
// failed to meet.
constexpr HuxError kParallelEdges{"offset", 0xE0120155, 1015};
constexpr HuxError kParallelOffsets{"offset", 0xE0120155, 1031};

constexpr int kPreviewSteps = 24;

// The ends must differ once projected: a closed edge, or one seen end-on in the plane, gives the
// line no direction.
GqGeLine2d line_of(const QRxEDGE& edge, const GqGeMatrix3d& matrix, const GqGePlane& plane) {
    return {edge_start_position(edge, &matrix).convert2d(plane),
            edge_end_position(edge, &matrix).convert2d(plane)};
}

bool is_on_the_left(const GqGePoint2d& point, const GqGeLine2d& line) {
    // With a line along +x through the origin and the point (3, 2), the closest point is (3, 0)
    // and the cross product is 1 * 2 = 2, so the point is on the left. A point on the line gives 0
    // and counts as not left.
    return line.direction().crossProduct(point - line.closestPointTo(point)) > 0;
}

/// A point of the edge, and the step to its offset.
struct Station {
    // Position among the tessellated points. It can differ from the position among the stations,
    // because points without a normal are dropped.
    int index;
    GqGePoint3d point;
    // Already carries the sign of the distance, so adding it gives the offset and subtracting it
    // the opposite one.
    GqGeVector3d step;
};

/// For the points at which the face has a normal.
std::vector<Station> stations_at(const ObeVector<GqGePoint3d>& points, const QRxFACE& face, double distance) {
    const QRxsurface surface = get_surface_equation(face);
    std::vector<Station> stations;
    GqGePoint2d before;
    for (int i = 0; i < std::ssize(points); ++i) {
        // The previous parameters serve as a starting guess for the next point; the first point
        // has none.
        GqGePoint2d uv = param_surface(surface, points[i], i > 0 ? &before : nullptr);
        // A result equal to the guess may be just the guess handed back, so the point is solved
        // again without one.
        if (i > 0 && uv == before) uv = param_surface(surface, points[i], nullptr);
        before = uv;
        // Without a normal there is no direction to move in, so the point is skipped and the
        // fitted curve spans the gap between its neighbours.
        if (const GqGeVector3d normal = face_normal(face, uv); !normal.isZeroLength())
            stations.push_back({i, points[i], normal * distance});
    }
    return stations;
}

// A side of 1 gives the offset and -1 its mirror image: a point at z = 0 with a step of 2 along z
// goes to 2 or to -2.
std::unique_ptr<GqGeCurve3d> curve_through(const std::vector<Station>& stations, double side) {
    GqGePoint3dArray points;
    for (const Station& station : stations) points.append(station.point + station.step * side);
    const GqGeNurbCurve3d curve(points);
    return curve.isDegenerate() ? nullptr : curve.copy();
}

HuxResult nearest_point(const ENTITY* entity, const GqGePoint3d& pick, GqGePoint3d& closest,
                        double& distance) {
    VEK::position found;
    // Leaves on failure before the closest point is written. face_point_distance counts on a
    // failed call leaving the distance as it was.
    HUX_RETURN_UNLESS_OK(result_from_outcome(KAPI_DISTANCE::calc(entity, to_kernel(pick), found, distance)));
    closest = to_gqge(found);
    return {};
}

}  // namespace

HuxResult offsetEdgeOnFaceForPreview(const QRxEDGE& edge, const QRxCOEDGE& coedge, const QRxFACE& face,
                                     double distance, bool alongNormal, bool bothSides, bool filterConnectors,
                                     bool matchSelection, const ObeVector<QRxEDGE>& selectedEdges,
                                     const ObeVector<QRxVERTEX>& selectedVertices, bool connectorsAtThirds,
                                     std::unique_ptr<GqGeCurve3d>& offsetCurve,
                                     std::unique_ptr<GqGeCurve3d>& oppositeCurve,
                                     GqArray<GqGePoint3d>& basePoints, GqArray<GqGePoint3d>& offsetPoints,
                                     GqArray<GqGePoint3d>& oppositePoints, ObeRef<QRxPartition>) {
    ObeVector<GqGePoint3d> points;
    tessellate_edge(edge, points, nullptr, kPreviewSteps);
    // Clearing alongNormal swaps the roles of the two curves: a distance of 5 then puts
    // offsetCurve 5 against the normal and oppositeCurve 5 along it.
    const std::vector<Station> stations = stations_at(points, face, alongNormal ? distance : -distance);
    // Without any normal the call succeeds with nothing drawn; the curves keep what the caller had
    // in them.
    if (stations.empty()) return {};

    // Entries with the same index belong together. The opposite array is filled only for both
    // sides, so it stays shorter otherwise.
    const auto connect = [&](const GqGePoint3d& base, const Station& station) {
        basePoints.append(base);
        offsetPoints.append(station.point + station.step);
        if (bothSides) oppositePoints.append(station.point - station.step);
    };
    const bool selected = std::ranges::count(selectedEdges, edge) > 0 ||
                          std::ranges::count(selectedVertices, get_start_vertex(coedge)) > 0;
    const bool connected = !filterConnectors || (matchSelection && selected);
    if (connected && connectorsAtThirds) {
        // With 25 points a third is 8, so connectors go to indices 0, 8 and 16. With two points it
        // is 0, and only the first gets one. A chosen point that has no station gets none.
        const int third = static_cast<int>(points.size()) / 3;
        for (const Station& station : stations) {
            if (station.index == 0 || station.index == third || station.index == 2 * third)
                connect(station.point, station);
        }
    } else if (connected && coedge.IsNotNULL()) {
        // The coedge may run against the edge, so its start can be either end of the samples. With
        // samples from x = 0 to x = 10 and a start at 10, the last point is at distance 0 and the
        // first at 10, so the last station is taken. Equal distances, as on a closed edge, also
        // choose the last.
        const GqGePoint3d start = coedge_start_position(coedge);
        connect(start, points.back().distanceTo(start) > points.front().distanceTo(start) ? stations.front()
                                                                                          : stations.back());
    }

    offsetCurve = curve_through(stations, 1);
    // The opposite curve is tried only once the first exists, and is otherwise left untouched.
    if (offsetCurve && bothSides) oppositeCurve = curve_through(stations, -1);
    return {};
}

HuxResult compute_offset_point(const GqGePlane& plane, const QRxEDGE& edge1, const QRxEDGE& edge2,
                               const GqGeMatrix3d& m1, const GqGeMatrix3d& m2, double d1, double d2,
                               bool flip1, bool flip2, GqGePoint2d& corner2d, GqGePoint3d& corner) {
    const GqGeLine2d first = line_of(edge1, m1, plane);
    const GqGeLine2d second = line_of(edge2, m2, plane);
    GqGePoint2d crossing;
    // The crossing is needed as a point common to both lines, from which each is then moved.
    if (!first.intersectWith(second, crossing)) return kParallelEdges;
    // The perpendicular points to the left of the direction. For lines along +x and +y through the
    // origin with distances 2 and 3, the first becomes y = 2 and the second x = -3, so the corner
    // is (-3, 2); with flip2 set it is (3, 2).
    const auto moved = [&](const GqGeLine2d& line, double left) {
        return GqGeLine2d(crossing + line.direction().perpVector() * left, line.direction());
    };
    if (!moved(first, flip1 ? -d1 : d1).intersectWith(moved(second, flip2 ? -d2 : d2), corner2d))
        return kParallelOffsets;
    // The corner is put back on the plane, even where the edges themselves lie off it.
    corner.set(plane, corner2d);
    return {};
}

double compute_offset_distance_and_point(const GqGePlane& plane, const GqGePoint3d& pick, const QRxEDGE& edge,
                                         const GqGeMatrix3d& m, GqGePoint2d& foot) {
    // The line is unbounded, so the foot may lie beyond the ends of the edge. Height above the
    // plane does not count: for an edge on the x axis and the plane z = 0, a pick at (3, 4, 7)
    // gives the foot (3, 0) and the distance 4.
    foot = line_of(edge, m, plane).closestPointTo(pick.convert2d(plane));
    return foot.distanceTo(pick.convert2d(plane));
}

void update_point_side_flag(const GqGePlane& plane, const GqGePoint3d& pick, const QRxEDGE& edge,
                            const GqGeMatrix3d& m, bool& flip) {
    // A pick exactly on the line sets the flip. The value fits the flips of compute_offset_point,
    // which negate the distance.
    flip = !is_on_the_left(pick.convert2d(plane), line_of(edge, m, plane));
}

void update_point_quadrant_flags(const GqGePlane& plane, const GqGePoint3d& pick, const QRxEDGE& edge1,
                                 const QRxEDGE& edge2, const GqGeMatrix3d& m1, const GqGeMatrix3d& m2,
                                 bool& flip1, bool& flip2) {
    GqGePoint2d crossing;
    // The crossing itself is not used; it only shows that the lines are not parallel, a case
    // compute_offset_point refuses as well.
    if (!line_of(edge1, m1, plane).intersectWith(line_of(edge2, m2, plane), crossing)) return;
    update_point_side_flag(plane, pick, edge1, m1, flip1);
    update_point_side_flag(plane, pick, edge2, m2, flip2);
}

HuxResult face_point_distance(const QRxFACE& face, GqGePoint3d pick, GqGePoint3d& closest, double& distance,
                              bool wantDistance) {
    // Stays -1 unless the search writes it. A success without wantDistance leaves the caller's
    // distance alone.
    double found = -1;
    const HuxResult result = find_distance_between_legacy(face, pick, closest, found);
    if (wantDistance || !result.IsOk()) distance = found;
    return result;
}

HuxResult find_distance_between_legacy(QRxBODY body, const GqGePoint3d& pick, GqGePoint3d& closest,
                                       double& distance) {
    return nearest_point(xqrx::GetPointer(body), pick, closest, distance);
}

HuxResult find_distance_between_legacy(QRxFACE face, const GqGePoint3d& pick, GqGePoint3d& closest,
                                       double& distance) {
    return nearest_point(xqrx::GetPointer(face), pick, closest, distance);
}

HuxResult find_distance_between_legacy(QRxEDGE edge, const GqGePoint3d& pick, GqGePoint3d& closest,
                                       double& distance) {
    return nearest_point(xqrx::GetPointer(edge), pick, closest, distance);
}

HuxResult find_distance_between_legacy(QRxVERTEX vertex, const GqGePoint3d& pick, GqGePoint3d& closest,
                                       double& distance) {
    return nearest_point(xqrx::GetPointer(vertex), pick, closest, distance);
}

}  // namespace qrx
