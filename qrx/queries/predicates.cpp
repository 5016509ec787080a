/*
 * Answers yes-or-no questions about entities and about the surfaces and curves under them. The
 * type tests cast the entity and report whether the cast gave anything. The geometry tests fetch
 * the equation through surface_of or curve_of and convert it to one concrete kind, which is null
 * for any other kind. The rest read a flag of the entity or ask the kernel, and several combine
 * simpler tests defined here.
 */
#include "qrx/queries/predicates.h"

#include <algorithm>
#include <numbers>

#include "platform/vek/api/query.h"
#include "platform/vek/api/topology.h"
#include "platform/vek/geometry/curves.h"
#include "platform/vek/geometry/surfaces.h"
#include "platform/vek/model/cellEntities.h"
#include "platform/vek/model/refinement.h"
#include "qrx/queries/collection.h"
#include "qrx/queries/definitions.h"
#include "qrx/queries/detail/entityAccess.h"
#include "qrx/queries/navigation.h"
#include "qrx/session/conversions.h"

namespace qrx {

using detail::as;
using detail::ask;
using VEK::entity_cast;
using VEK::point_convexity;
using xqrx::GetPointer;

namespace {

QRxsurface surface_of(const QRxENTITY& face) { return get_surface_equation(face); }
// The result is null for an edge without a curve, which is how an apex edge is recognised.
QRxcurve curve_of(const QRxENTITY& edge) { return get_curve_equation(QRxEDGE(edge)); }

// One kernel type covers cylinders and cones, round or elliptical, so it takes both flags to tell
// the four apart.
bool is_cone_face(const QRxENTITY& face, bool cylinder, bool circular) {
    const VEK::cone* cone = GetPointer(QRxcone(surface_of(face)));
    return cone && cone->cylinder() == cylinder && cone->circular() == circular;
}

// Takes a loop or a vertex alike, as it looks only at the edges that edges_of gives for it.
bool has_only_an_apex_edge(const QRxENTITY& entity) {
    const ObeVector<QRxEDGE> edges = edges_of(entity);
    return edges.size() == 1 && isEdgeApexOfACone(edges.front());
}

// The fraction runs along the parameter range: 0.5 on a range from 2 to 6 asks at 4. An entity
// that is not an edge stays kUnknown, which no caller here accepts.
point_convexity convexity_along(const QRxEDGE& edge, double fraction) {
    point_convexity convexity = point_convexity::kUnknown;
    if (const EDGE* entity = as<EDGE>(edge))
        KAPI_QUERY::get_convexity(entity, entity->param_range().interpolate(fraction), convexity).ignore();
    return convexity;
}

}  // namespace

bool is_BODY(const QRxENTITY& entity) { return as<BODY>(entity); }
bool is_SHELL(const QRxENTITY& entity) { return as<SHELL>(entity); }
bool is_FACE(const QRxENTITY& entity) { return as<FACE>(entity); }
bool is_LOOP(const QRxENTITY& entity) { return as<LOOP>(entity); }
bool is_COEDGE(const QRxENTITY& entity) { return as<COEDGE>(entity); }
bool is_EDGE(const QRxENTITY& entity) { return as<EDGE>(entity); }
bool is_VERTEX(const QRxENTITY& entity) { return as<VERTEX>(entity); }
bool is_LUMP(const ENTITY* entity) { return entity_cast<LUMP>(entity); }
bool is_WIRE(const ENTITY* entity) { return entity_cast<WIRE>(entity); }
bool is_CURVE(const ENTITY* entity) { return entity_cast<CURVE>(entity); }
bool is_SURFACE(const ENTITY* entity) { return entity_cast<SURFACE>(entity); }
bool is_CELL2D(const ENTITY* entity) { return entity_cast<CELL2D>(entity); }
bool is_CELL3D(const ENTITY* entity) { return entity_cast<CELL3D>(entity); }
bool is_REFINEMENT(const ENTITY* entity) { return entity_cast<REFINEMENT>(entity); }

bool is_TEDGE(const QRxENTITY& entity) { return KAPI_LEGACY::is_tolerant_edge(GetPointer(entity)); }
// A vertex counts as tolerant by a tolerance other than zero, not by its type.
bool is_TVERTEX(const QRxENTITY& entity) { return ask(QRxVERTEX(entity), &VERTEX::tolerance) != 0; }

bool is_SurfaceBody(const QRxENTITY& entity) { return is_SURFACE(GetPointer(entity)); }
bool is_SolidBody(const QRxENTITY& entity) { return KAPI_QUERY::is_solid_body(GetPointer(entity)); }
bool is_WireBody(const QRxENTITY& entity) { return KAPI_QUERY::is_wire_body(GetPointer(entity)); }
bool is_MixedBody(const QRxENTITY& entity) { return KAPI_QUERY::is_mixed_body(GetPointer(entity)); }

bool is_ClosedSolidBody(const QRxENTITY& entity) {
    const BODY* body = as<BODY>(entity);
    // A null handle and a body without lumps count as closed, and the kernel is not asked about
    // them. An entity of another type reaches the kernel as null.
    return entity.IsNULL() || (body && body->lumps().empty()) || KAPI_QUERY::is_closed_solid_body(body);
}

// Takes over the answers for null and empty bodies too, which are true.
bool is_solid_body_comprehensive_test(const QRxBODY& body) { return is_ClosedSolidBody(body); }

bool is_body_manifold(const QRxBODY& body) {
    // The starting value is the answer wherever the kernel call leaves it alone.
    bool manifold = true;
    KAPI_LEGACY::is_manifold_body(as<BODY>(body), manifold);
    return manifold;
}

bool is_PlanarFace(const QRxENTITY& entity) { return is_plane(surface_of(entity)); }
// True for cylinders as well, because they share the cone type. Use is_StronglyConicalFace for a
// round cone that really tapers.
bool is_ConicalFace(const QRxENTITY& entity) { return is_cone(surface_of(entity)); }

// Round and elliptical cylinders both pass.
bool is_CylindricalFace(const QRxENTITY& entity) {
    const VEK::cone* cone = GetPointer(QRxcone(surface_of(entity)));
    return cone && cone->cylinder();
}

bool is_SphericalFace(const QRxENTITY& entity) { return is_sphere(surface_of(entity)); }
bool is_ToroidalFace(const QRxENTITY& entity) { return is_torus(surface_of(entity)); }
bool is_SplineFace(const QRxENTITY& entity) { return is_spline(surface_of(entity)); }
// Any known surface that is not a spline counts. A face without a surface gives false here and in
// is_SplineFace.
bool is_AnalyticalFace(const QRxENTITY& entity) {
    return surface_of(entity).IsNotNULL() && !is_SplineFace(entity);
}

bool is_EllipticalCylindricalFace(const QRxENTITY& entity) {
    return is_cone_face(entity, /*cylinder=*/true, /*circular=*/false);
}

bool is_StronglyConicalFace(const QRxENTITY& entity) {
    return is_cone_face(entity, /*cylinder=*/false, /*circular=*/true);
}

bool is_StronglyEllipticalConicalFace(const QRxENTITY& entity) {
    return is_cone_face(entity, /*cylinder=*/false, /*circular=*/false);
}

bool is_ReverseFace(const QRxENTITY& entity) { return ask(QRxFACE(entity), &FACE::reversed); }

// The normal can be turned by the face's own flag or by a hollow surface, and two turns cancel
// out. A reversed face on a hollow cylinder gives false, and the same face on a solid cylinder
// gives true.
bool is_FaceNormalReversed(const QRxFACE& face) {
    const bool has_an_inside = is_CylindricalFace(face) || is_SphericalFace(face) || is_ToroidalFace(face);
    // The cast is valid only for the three kinds tested above, so has_an_inside must be evaluated
    // first. Any other surface, a tapering cone included, counts as not hollow.
    const bool hollow =
        has_an_inside && static_cast<VEK::axial_surface*>(GetPointer(surface_of(face)))->hollow();
    return is_ReverseFace(face) != hollow;
}

// Without the type test, the negation could turn a missing answer into true.
bool is_face_single_sided(const QRxFACE& face) { return is_FACE(face) && !ask(face, &FACE::double_sided); }

// Both outputs are written only on success. The flag exact tells an analytic surface from a spline
// that the kernel found to be extruded.
bool is_face_extruded(const QRxFACE& face, GqGeVector3d& dir, bool& exact) {
    const VEK::surface* surface = GetPointer(surface_of(face));
    const std::optional<VEK::unit_vector> direction = surface ? surface->is_extruded() : std::nullopt;
    if (!direction) return false;
    dir = to_gqge(*direction);
    exact = is_AnalyticalFace(face);
    return true;
}

// Follows the pattern of is_face_extruded: the three outputs stay untouched when the surface has
// no axis of revolution.
bool is_face_revolved(const QRxFACE& face, GqGePoint3d& root, GqGeVector3d& axis, bool& exact) {
    const VEK::surface* surface = GetPointer(surface_of(face));
    const std::optional<VEK::axis_line> line = surface ? surface->is_revolved() : std::nullopt;
    if (!line) return false;
    root = to_gqge(line->root);
    axis = to_gqge(line->direction);
    exact = is_AnalyticalFace(face);
    return true;
}

bool is_CurveEdge(const QRxENTITY& entity) { return curve_of(entity).IsNotNULL(); }
bool is_LinearEdge(const QRxENTITY& entity) { return is_straight(curve_of(entity)); }

// A circle is stored as an ellipse, so the type alone doesn't settle it.
bool is_CircularEdge(const QRxENTITY& entity) {
    const VEK::ellipse* ellipse = GetPointer(QRxellipse(curve_of(entity)));
    return ellipse && ellipse->circular();
}

// True for circles too, so test is_CircularEdge first where the difference matters.
bool is_EllipticalEdge(const QRxENTITY& entity) { return is_ellipse(curve_of(entity)); }
bool is_IntcurveEdge(const QRxENTITY& entity) { return is_intcurve(curve_of(entity)); }
bool is_ClosedCurveEdge(const QRxENTITY& entity) { return is_curve_closed(curve_of(entity)); }

// Goes by the shape over the edge's range and not by the type of the curve, as is_LinearEdge does.
// A spline that runs straight can therefore pass.
bool is_LinearCurveEdge(const QRxENTITY& entity) {
    const EDGE* edge = as<EDGE>(entity);
    return edge && edge->equation() && edge->equation()->is_linear(edge->curve_range());
}

bool is_ReverseEdge(const QRxENTITY& entity) { return ask(QRxEDGE(entity), &EDGE::reversed); }
bool is_ReverseCoedge(const QRxENTITY& entity) { return ask(QRxCOEDGE(entity), &COEDGE::reversed); }

bool isEdgeApexOfACone(const QRxEDGE& edge) {
    // The type test matters because an entity that is not an edge has no curve either.
    return is_EDGE(edge) && !is_CurveEdge(edge) && get_start_vertex(edge) == get_end_vertex(edge);
}

bool is_apex_loop(const QRxLOOP& loop) { return is_LOOP(loop) && has_only_an_apex_edge(loop); }
bool is_apex_vertex(const QRxVERTEX& vertex) { return is_VERTEX(vertex) && has_only_an_apex_edge(vertex); }
bool is_boundary_edge(const QRxEDGE& edge) {
    // An edge between two faces has a coedge for each, so a single one marks a border. The apex of
    // a cone is ruled out first, because it borders nothing.
    return !isEdgeApexOfACone(edge) && ask(edge, &EDGE::coedges).size() == 1;
}

// Asks the kernel about the edge as a whole, while is_edge_convex judges by the middle point
// alone.
bool is_edge_concave(const QRxEDGE& edge) {
    return KAPI_QUERY::get_convexity(as<EDGE>(edge)) == VEK::edge_convexity::kConcave;
}

bool is_edge_convex(const QRxEDGE& edge, bool smoothToo) {
    using enum point_convexity;
    const point_convexity convexity = convexity_along(edge, 0.5);
    // With smoothToo, tangent and knife edges on the convex side count as well.
    return convexity == kConvex || (smoothToo && (convexity == kTangentConvex || convexity == kKnifeConvex));
}

bool is_blend_smooth(const QRxEDGE& edge) {
    using enum point_convexity;
    // On a range from 0 to 10 this asks at 0, 2, 4, 6 and 8, but not at the end. One point that is
    // not tangent, or is unknown, makes the answer false.
    return std::ranges::all_of(std::array{0.0, 0.2, 0.4, 0.6, 0.8}, [&](double fraction) {
        const point_convexity convexity = convexity_along(edge, fraction);
        return convexity == kTangentConvex || convexity == kTangentConcave || convexity == kTangentFlat;
    });
}

bool is_blend_smooth_new(const QRxEDGE& edge) {
    bool mergeable = false;
    // The flag has meaning only if the check itself succeeded, so a failure gives false.
    return KAPI_CLEAN_TOPOLOGY::check_mergeable(as<EDGE>(edge), mergeable, /*ignore_marks=*/true).ok() &&
           mergeable;
}

bool is_plane(QRxsurface surface) { return QRxplane(surface).IsNotNULL(); }
bool is_cone(QRxsurface surface) { return QRxcone(surface).IsNotNULL(); }
bool is_sphere(QRxsurface surface) { return QRxsphere(surface).IsNotNULL(); }
bool is_torus(QRxsurface surface) { return QRxtorus(surface).IsNotNULL(); }
bool is_spline(QRxsurface surface) { return QRxspline(surface).IsNotNULL(); }

bool is_surface_closed_uv(const QRxsurface& surface) {
    // Both directions must close: a torus does, but a cylinder closes only around its axis. The
    // null test guards the two calls after it.
    return surface.IsNotNULL() && GetPointer(surface)->closed_u() && GetPointer(surface)->closed_v();
}

bool is_straight(QRxcurve curve) { return QRxstraight(curve).IsNotNULL(); }
bool is_ellipse(QRxcurve curve) { return QRxellipse(curve).IsNotNULL(); }
bool is_intcurve(QRxcurve curve) { return QRxintcurve(curve).IsNotNULL(); }
bool is_curve_closed(const QRxcurve& curve) { return curve.IsNotNULL() && GetPointer(curve)->closed(); }
bool is_curve_periodic(const QRxcurve& curve) { return curve.IsNotNULL() && GetPointer(curve)->periodic(); }

// Keeps the angle off a right angle, where its tangent has no finite value. Either sign is
// allowed: pi / 4 and -pi / 4 pass, pi / 2 doesn't.
bool is_valid_draft_angle(double angle) { return std::abs(angle) <= std::numbers::pi / 2 - VEK::resabs; }

}  // namespace qrx

// The variant for a raw kernel pointer, beside the one in qrx that takes a handle.
bool qrxVEK::is_BODY(const ENTITY* entity) { return VEK::entity_cast<BODY>(entity); }
