/*
 * Reads the equations of edges, curves and faces, takes their defining data apart, and picks
 * points and directions on face boundaries. The entity functions find the equation through
 * `detail::ask`, which turns a missing or wrong kind of entity into null, and the later steps test
 * for that null. Results are in the equation's own sense unless a function allows for a reversed
 * face or coedge. The choice of a farthest point is built up from one edge to all edges of an
 * entity, with ties going to the earlier candidate.
 */
#include "qrx/queries/definitions.h"

#include <algorithm>

#include "platform/gqge/line3d.h"
#include "platform/vek/geometry/curves.h"
#include "platform/vek/geometry/surfaces.h"
#include "platform/vek/model/evaluate.h"
#include "qrx/queries/collection.h"
#include "qrx/queries/detail/entityAccess.h"
#include "qrx/queries/detail/farthestPoint.h"
#include "qrx/queries/kernelPoints.h"
#include "qrx/queries/predicates.h"
#include "qrx/session/conversions.h"

namespace qrx {

using xqrx::GetPointer;
using xqrx::MakeCurrency;

QRxcurve get_curve_equation(const QRxEDGE& edge) { return MakeCurrency(detail::ask(edge, &EDGE::equation)); }

QRxcurve get_curve_equation(const QRxCURVE& curve) {
    // The temporary shared pointer is gone after this statement, so the handle is good only while
    // something else, such as the curve entity, holds the equation.
    return MakeCurrency(detail::ask(curve, &CURVE::shared_equation).get());
}

QRxsurface get_surface_equation(const QRxFACE& face) {
    return MakeCurrency(detail::ask(face, &FACE::equation));
}

QRxsurface legacy_get_surface_equation(SURFACE* surface) {
    return MakeCurrency(surface ? surface->shared_equation().get() : nullptr);
}

void get_def_line(const QRxstraight& line, GqGePoint3d& root, GqGeVector3d& dir) {
    if (line.IsNULL()) return;
    root = to_gqge(GetPointer(line)->root_point());
    dir = to_gqge(GetPointer(line)->direction());
}

void get_def_line(const QRxSTRAIGHT& line, GqGePoint3d& root, GqGeVector3d& dir) {
    get_def_line(QRxstraight(get_curve_equation(line)), root, dir);
}

void get_def_ellipse(const QRxellipse& ellipse, GqGePoint3d& centre, GqGeVector3d& normal,
                     GqGeVector3d& majorAxis, double& ratio) {
    const VEK::ellipse* equation = GetPointer(ellipse);
    if (!equation) return;
    centre = to_gqge(equation->centre());
    normal = to_gqge(equation->normal());
    majorAxis = to_gqge(equation->major_axis());
    ratio = equation->radius_ratio();
}

void get_def_cone_signed(const QRxcone& cone, GqGePoint3d& centre, GqGeVector3d& axis, double& sine,
                         double& cosine, GqGeVector3d& majorAxis, double& ratio) {
    const VEK::cone* equation = GetPointer(cone);
    if (!equation) return;
    centre = to_gqge(equation->centre());
    axis = to_gqge(equation->axis());
    sine = get_sine_angle(cone);
    cosine = get_cosine_angle(cone);
    majorAxis = to_gqge(equation->major_axis());
    ratio = equation->radius_ratio();
}

void get_def_sphere(const QRxsphere& sphere, GqGePoint3d& centre, GqGeVector3d& axis, double& radius) {
    const VEK::sphere* equation = GetPointer(sphere);
    if (!equation) return;
    centre = to_gqge(equation->centre());
    axis = to_gqge(equation->axis());
    radius = equation->radius();
}

void get_def_torus(const QRxtorus& torus, GqGePoint3d& centre, GqGeVector3d& normal, double& major,
                   double& minor) {
    const VEK::torus* equation = GetPointer(torus);
    if (!equation) return;
    centre = to_gqge(equation->centre());
    normal = to_gqge(equation->normal());
    // The signs carry the two flags: a lemon with a major radius of 2 gives -2, and a caller that
    // wants the plain size must take the absolute value.
    major = equation->lemon() ? -equation->major_radius() : equation->major_radius();
    minor = equation->hollow() ? -equation->minor_radius() : equation->minor_radius();
}

void get_def_torus(const QRxtorus& torus, GqGePoint3d& centre, GqGeVector3d& normal, double& major,
                   double& minor, GqGeVector3d& refDir) {
    get_def_torus(torus, centre, normal, major, minor);
    if (torus.IsNotNULL()) refDir = to_gqge(GetPointer(torus)->origin_direction());
}

double get_sine_angle(QRxcone cone) {
    const VEK::cone* equation = GetPointer(cone);
    if (!equation) return 0;
    // The sign depends on both flags together. For a half angle of 30 degrees, with 0.5 as the
    // equation's sine, a widening cone gives 0.5 if solid and -0.5 if hollow; a narrowing one
    // gives -0.5 if solid and 0.5 if hollow. With the sign of `get_cosine_angle`, sine and cosine
    // agree in sign just when the cone widens.
    return equation->hollow() == equation->expanding() ? -equation->sine_angle() : equation->sine_angle();
}

double get_cosine_angle(QRxcone cone) {
    const VEK::cone* equation = GetPointer(cone);
    if (!equation) return 0;
    return equation->hollow() ? -equation->cosine_angle() : equation->cosine_angle();
}

bool get_face_axis(const QRxFACE& face, GqGePoint3d& origin, GqGeVector3d& axis) {
    const QRxsurface surface = get_surface_equation(face);
    // The cast of a null pointer is null, so a face without a surface leaves here as a plane does,
    // with both outputs untouched.
    const auto* axial = dynamic_cast<const VEK::axial_surface*>(GetPointer(surface));
    if (!axial) return false;
    origin = to_gqge(axial->centre());
    // A sphere passes the cast above as well, so it needs its own test to have its axis replaced
    // by zero.
    axis = is_sphere(surface) ? GqGeVector3d() : to_gqge(axial->axis());
    return true;
}

GqGeVector3d plane_normal(const QRxFACE& face) {
    const VEK::surface* surface = GetPointer(get_surface_equation(face));
    // Flatness is asked of the surface's shape, not of its class, so a flat surface need not be a
    // `VEK::plane` to have a normal here.
    const std::optional<VEK::plane_frame> plane = surface ? surface->is_planar() : std::nullopt;
    if (!plane) return {};
    // A reversed face points against its surface: a plane normal of (0, 0, 1) becomes (0, 0, -1).
    return to_gqge(is_ReverseFace(face) ? -plane->normal : plane->normal);
}

GqGePoint3d plane_point(const QRxFACE& face) {
    // This goes by the class of the equation, unlike `plane_normal`. The origin may therefore be a
    // real root or mean that there is no plane, and the caller can't tell which from the result.
    const VEK::plane* plane = GetPointer(QRxplane(get_surface_equation(face)));
    return plane ? to_gqge(plane->root_point()) : GqGePoint3d();
}

GqGeVector3d get_edge_direction_on_face_boundary(const QRxFACE& face, const QRxEDGE& edge,
                                                 const GqGePoint3d& point) {
    for (const COEDGE* use : detail::ask(edge, &EDGE::coedges)) {
        // The first test matters for a null `face`: without it, a coedge that belongs to no face
        // would match. If the face uses the edge twice, as at a seam, the first coedge decides the
        // direction.
        if (!use->face() || use->face() != GetPointer(face)) continue;
        // The tangent is taken at the edge's nearest parameter, so `point` need not lie exactly on
        // the edge.
        const VEK::unit_vector along_edge =
            tangent_at(use->edge(), nearest_param(use->edge(), to_kernel(point)));
        return to_gqge(use->reversed() ? -along_edge : along_edge);
    }
    return {};
}

void get_point_on_face_boundary(const QRxFACE& face, GqGePoint3d& point, QRxEDGE& edge) {
    // Cleared first, so that a face without edges is told by the null `edge`; `point` then keeps
    // its old value.
    edge = {};
    const ObeVector<QRxEDGE> edges = edges_of(face);
    if (edges.empty()) return;
    const auto straight = std::ranges::find_if(edges, is_LinearEdge);
    edge = straight != edges.end() ? *straight : edges.front();
    point = to_gqge(qrxVEK::edge_mid_position(GetPointer(edge)));
}

void get_point_on_face_boundary(const QRxFACE& face, const GqGeLineSeg3d& segment, GqGePoint3d& point,
                                QRxEDGE& edge) {
    const detail::FarthestPoint farthest = detail::farthest_point_of_edges(face, segment);
    // Unlike the overload above, this writes `point` even if the face has no edges; it is then a
    // default point, and the null `edge` tells.
    point = farthest.point;
    edge = farthest.edge;
}

double farthest_edge_point_from_curve(EDGE* edge, const GqGeCurve3d& curve, GqGePoint3d& point) {
    // `std::ranges::max` returns the first of equal candidates. Distances of 5, 2 and 5 at start,
    // middle and end choose the start.
    point =
        std::ranges::max({to_gqge(qrxVEK::edge_start_position(edge)),
                          to_gqge(qrxVEK::edge_mid_position(edge)), to_gqge(qrxVEK::edge_end_position(edge))},
                         {}, [&](const GqGePoint3d& candidate) { return curve.distanceTo(candidate); });
    return curve.distanceTo(point);
}

detail::FarthestPoint detail::farthest_point_of_edges(const QRxENTITY& entity, const GqGeCurve3d& curve) {
    FarthestPoint farthest;
    for (const QRxEDGE& edge : edges_of(entity)) {
        GqGePoint3d point;
        const double distance = farthest_edge_point_from_curve(GetPointer(edge), curve, point);
        // The first edge is taken whatever its distance, since one that lies on the curve, at
        // distance 0, would not exceed the initial 0. Later edges must be strictly farther.
        if (farthest.edge.IsNULL() || distance > farthest.distance) farthest = {point, edge, distance};
    }
    return farthest;
}

}  // namespace qrx
