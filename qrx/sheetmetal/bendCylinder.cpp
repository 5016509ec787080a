/*
 * Measures a cylindrical face by reducing points on it to unit directions away from its axis and
 * comparing those. Two directions leave two ways round the axis, so both angle functions need a
 * hint from the face itself: one uses the side of an edge on which the face lies, the other a
 * point on a curved edge between the two given points.
 */
#include "qrx/sheetmetal/bendCylinder.h"

#include "platform/gqge/line3d.h"
#include "platform/vek/geometry/surfaces.h"
#include "platform/vek/model/topology.h"
#include "qrx/construction/evaluators.h"
#include "qrx/construction/neighbours.h"
#include "qrx/queries/adjacency.h"
#include "qrx/queries/collection.h"
#include "qrx/queries/definitions.h"
#include "qrx/queries/navigation.h"
#include "qrx/queries/predicates.h"
#include "qrx/queries/tolerances.h"

namespace qrx {
namespace {

GqGeLine3d axis_of(const QRxFACE& cylinder) {
    GqGePoint3d origin;
    GqGeVector3d direction;
    get_face_axis(cylinder, origin, direction);
    return {origin, direction};
}

// Height along the axis drops out, so points at different heights can be compared. The point must
// lie off the axis, or there is no direction.
GqGeVector3d radial(const GqGeLine3d& axis, const GqGePoint3d& point) {
    return (point - axis.closestPointTo(point)).normal();
}

QRxEDGE first_common_edge(const QRxFACE& cylinder, const QRxFACE& other) {
    ObeVector<QRxEDGE> edges;
    find_common_edges(cylinder, other, edges);
    return edges.empty() ? QRxEDGE() : edges.front();
}

/// The middle of the first curved edge that runs across the face between the rulings through two points.
GqGePoint3d point_between(const QRxFACE& cylinder, const GqGePoint3d& p1, const GqGePoint3d& p2) {
    const GqGeVector3d along = axis_of(cylinder).direction();
    const GqGeTol tolerance(get_resabs(), get_resnor());
    GqGePoint3d middle;
    for (const QRxEDGE& edge : edges_of(get_loop(cylinder))) {
        // Straight edges are the rulings at the sides and say nothing about the way between them.
        if (is_LinearEdge(edge)) continue;
        middle = edge_mid_position(edge);
        if (!GqGeLine3d(p1, along).isOn(middle, tolerance) && !GqGeLine3d(p2, along).isOn(middle, tolerance))
            break;
    }
    // If no edge qualifies, this is the middle of the last curved edge, or the default point when
    // there is none.
    return middle;
}

}  // namespace

bool IsInnerCylinder(const QRxFACE& face) {
    GqGePoint3d point;
    // The normal of a concave side points to the axis. With a radial direction of (1,0,0), a
    // normal of (-1,0,0) gives -1 and true; (1,0,0) gives 1 and false.
    return is_CylindricalFace(face) && average_point_on_face(face, point).IsOk() &&
           radial(axis_of(face), point).dotProduct(face_normal(face, point)) < 0;
}

void get_cylinder_angle(const QRxFACE& first, const QRxFACE& cylinder, const QRxFACE& second, double& angle) {
    angle = 0;
    if (!is_CylindricalFace(cylinder)) return;
    const QRxEDGE from = first_common_edge(cylinder, first), to = first_common_edge(cylinder, second);
    if (from.IsNULL() || to.IsNULL()) return;

    const GqGeLine3d axis = axis_of(cylinder);
    const QRxCOEDGE coedge = find_coedge(from, cylinder);
    // Normal times coedge direction points from the edge into the face: a normal along z and a
    // coedge along x give y.
    const GqGeVector3d into_face =
        face_normal(cylinder, coedge_start_position(coedge)).crossProduct(coedge_start_direction(coedge));
    const GqGeVector3d start = radial(axis, edge_start_position(from));
    // The reference axis is chosen so that turning from the first edge enters the face, which lets
    // turns above a half circle come out whole. With `start` along x, `into_face` along y and the
    // second edge at -y, the result is 270 degrees, not 90.
    angle = start.angleTo(radial(axis, edge_start_position(to)), start.crossProduct(into_face).normal());
}

void get_cylinder_angle(const QRxFACE& cylinder, const GqGePoint3d& p1, const GqGePoint3d& p2,
                        double& angle) {
    angle = 0;
    if (!is_CylindricalFace(cylinder)) return;
    const GqGeLine3d axis = axis_of(cylinder);
    const GqGeVector3d start = radial(axis, p1), end = radial(axis, p2);
    const double forward = start.angleTo(end, axis.direction());
    const double to_middle = start.angleTo(radial(axis, point_between(cylinder, p1, p2)), axis.direction());
    // With the points at 0 and 90 degrees, a middle at 45 gives 90, since it is met on the way. A
    // middle at 200 lies beyond the second point, so the face goes the other way and the angle is
    // 270.
    angle = to_middle <= forward ? forward : start.angleTo(end, -axis.direction());
}

void get_cylinder_radius(const QRxFACE& face, double& radius) {
    // The kernel represents a cylinder as a cone surface, so the cast holds only after the test
    // for a cylindrical face.
    radius = is_CylindricalFace(face)
                 ? static_cast<const VEK::cone*>(xqrx::GetPointer(face)->equation())->major_axis().len()
                 : 0;
}

}  // namespace qrx
