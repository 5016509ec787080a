/*
 * Finds points, directions and sizes on a profile, largely by reducing it to its first coedge and
 * asking the kernel or the navigation functions about that. `as_profile` swaps a body of one face
 * for the face, and `first_coedge` then picks where a face or wire begins. Results go out through
 * reference parameters, and the returned bool tells whether they count. The radius and curvature
 * functions at the end read the geometry of a face or an edge directly.
 */
#include "qrx/queries/profilePoints.h"

#include "platform/gqge/line3d.h"
#include "platform/vek/api/query.h"
#include "platform/vek/geometry/surfaces.h"
#include "qrx/queries/collection.h"
#include "qrx/queries/definitions.h"
#include "qrx/queries/detail/entityAccess.h"
#include "qrx/queries/detail/farthestPoint.h"
#include "qrx/queries/kernelPoints.h"
#include "qrx/queries/navigation.h"
#include "qrx/queries/predicates.h"
#include "qrx/session/conversions.h"

namespace qrx {

using xqrx::GetPointer;

namespace {

// The numbers are those callers pass as `which`, and the range test in `find_point_on_wirebody`
// needs kStart to stay the lowest and kEnd the highest.
enum PlaceOnCoedge { kStart = 0, kMiddle = 1, kEnd = 2 };

/// The entity itself, or the only face of a body; null for what is no profile.
QRxENTITY as_profile(const QRxENTITY& entity) {
    if (is_EDGE(entity) || is_COEDGE(entity) || is_FACE(entity) || is_WireBody(entity)) return entity;
    const ObeVector<QRxFACE> faces = faces_of(entity);
    return is_BODY(entity) && faces.size() == 1 ? faces.front() : QRxFACE();
}

/// Of a coedge, a face or a wire body.
QRxCOEDGE first_coedge(const QRxENTITY& profile) {
    if (is_COEDGE(profile)) return profile;
    return is_FACE(profile) ? get_start_coedge(QRxFACE(profile)) : legacy_get_coedge(get_wire(profile));
}

}  // namespace

bool find_normal_to_profile(const QRxENTITY& profile, GqGeVector3d& normal) {
    // Not `as_profile`, which gives null for a body of several faces: here the first face stands
    // for them all.
    const ObeVector<QRxFACE> faces = is_BODY(profile) ? faces_of(profile) : ObeVector<QRxFACE>();
    const QRxCOEDGE first = first_coedge(faces.empty() ? profile : QRxENTITY(faces.front()));
    VEK::unit_vector found;
    bool closed = false;
    if (!KAPI_LEGACY::find_normal_to_planar_coedge_chain(GetPointer(first), found, closed)) return false;
    normal = to_gqge(found);
    return true;
}

bool find_point_on_profile(const QRxENTITY& profile, GqGePoint3d& point) {
    // An edge is asked directly, because `first_coedge` has no branch for one.
    const QRxVERTEX vertex = is_EDGE(profile) ? get_start_vertex(QRxEDGE(profile))
                                              : get_start_vertex(first_coedge(as_profile(profile)));
    if (vertex.IsNotNULL()) point = get_position(vertex);
    return vertex.IsNotNULL();
}

bool find_point_on_profile(const QRxENTITY& profile, const GqGeLine3d& line, GqGePoint3d& point) {
    const detail::FarthestPoint farthest = detail::farthest_point_of_edges(as_profile(profile), line);
    // The point is written even when it lies on the line: the distance is then 0 and the answer
    // false.
    if (farthest.edge.IsNotNULL()) point = farthest.point;
    return farthest.distance > 0;
}

bool find_point_on_wirebody(const QRxBODY& body, GqGePoint3d& point, int which) {
    const QRxCOEDGE coedge = is_WireBody(body) ? first_coedge(body) : QRxCOEDGE();
    if (coedge.IsNULL() || which < kStart || which > kEnd) return false;
    if (which == kMiddle)
        point = to_gqge(qrxVEK::coedge_mid_position(GetPointer(coedge)));
    else
        point = get_position(which == kStart ? get_start_vertex(coedge) : get_end_vertex(coedge));
    return true;
}

bool find_wire_start_end(const QRxBODY& body, GqGePoint3d& start, GqGePoint3d& end) {
    VEK::position first, last;
    // A closed wire is turned down first. The ends are read into locals, so `start` and `end` keep
    // their old values on failure.
    if (detail::ask(get_wire(body), &WIRE::is_closed) ||
        !qrxVEK::wire_end_positions(detail::checked(body), first, last))
        return false;
    start = to_gqge(first);
    end = to_gqge(last);
    return true;
}

double get_radius_of_cylindrical_face(const QRxFACE& face) {
    const QRxsurface surface = get_surface_equation(face);
    if (const VEK::sphere* sphere = GetPointer(QRxsphere(surface))) return sphere->radius();
    // A cylinder is held as a kind of cone, so a tapered or an elliptical one also gets this far
    // and yields 0.
    const VEK::cone* cone = GetPointer(QRxcone(surface));
    return cone && cone->cylinder() && cone->circular() ? cone->base_radius() : 0;
}

bool get_start_end_curvature(const QRxEDGE& edge, bool atStart, double& curvature) {
    const EDGE* entity = detail::checked(edge);
    if (!entity) return false;
    const VEK::interval range = entity->param_range();
    VEK::vector towards_centre;
    KAPI_LEGACY::evaluate_edge_curvature(entity, atStart ? range.low() : range.high(), towards_centre);
    // The length of the curvature vector is one over the radius: 0.25 on a circle of radius 4.
    curvature = towards_centre.len();
    return true;
}

}  // namespace qrx
