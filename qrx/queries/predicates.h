#pragma once

#include "platform/gqge/point3d.h"
#include "platform/vek/model/fwd.h"
#include "qrx/session/geometryHandles.h"

// Each is false for null and for an entity of another kind, unless it says otherwise.
namespace qrx {

bool is_BODY(const QRxENTITY& entity);
bool is_SHELL(const QRxENTITY& entity);
bool is_FACE(const QRxENTITY& entity);
bool is_LOOP(const QRxENTITY& entity);
bool is_COEDGE(const QRxENTITY& entity);
bool is_EDGE(const QRxENTITY& entity);
bool is_VERTEX(const QRxENTITY& entity);
bool is_LUMP(const ENTITY* entity);
bool is_WIRE(const ENTITY* entity);
bool is_CURVE(const ENTITY* entity);
bool is_SURFACE(const ENTITY* entity);
bool is_CELL2D(const ENTITY* entity);
bool is_CELL3D(const ENTITY* entity);
bool is_REFINEMENT(const ENTITY* entity);

/// An edge or a vertex with a tolerance of its own.
bool is_TEDGE(const QRxENTITY& entity);
bool is_TVERTEX(const QRxENTITY& entity);

/// A surface entity, and not a sheet body.
bool is_SurfaceBody(const QRxENTITY& entity);
/// A body of faces with material, closed or not.
bool is_SolidBody(const QRxENTITY& entity);
bool is_WireBody(const QRxENTITY& entity);
bool is_MixedBody(const QRxENTITY& entity);
/// These two are also true for null and for an empty body.
bool is_ClosedSolidBody(const QRxENTITY& entity);
bool is_solid_body_comprehensive_test(const QRxBODY& body);
/// Also true where there is no body to test.
bool is_body_manifold(const QRxBODY& body);

bool is_PlanarFace(const QRxENTITY& entity);
/// Cylinders too.
bool is_ConicalFace(const QRxENTITY& entity);
/// Elliptical ones too.
bool is_CylindricalFace(const QRxENTITY& entity);
bool is_SphericalFace(const QRxENTITY& entity);
bool is_ToroidalFace(const QRxENTITY& entity);
bool is_SplineFace(const QRxENTITY& entity);
bool is_AnalyticalFace(const QRxENTITY& entity);
bool is_EllipticalCylindricalFace(const QRxENTITY& entity);
/// Cones that are no cylinders: circular ones, and the others.
bool is_StronglyConicalFace(const QRxENTITY& entity);
bool is_StronglyEllipticalConicalFace(const QRxENTITY& entity);

/// The face's normal is opposite to its surface's.
bool is_ReverseFace(const QRxENTITY& entity);
/// On a cylinder, sphere or torus, whether the normal points inwards; on anything else, `is_ReverseFace`.
bool is_FaceNormalReversed(const QRxFACE& face);
bool is_face_single_sided(const QRxFACE& face);
/// Whether the surface is curved and made of parallel lines, or of circles about one axis. `exact` is false
/// where that was recognised in a spline.
bool is_face_extruded(const QRxFACE& face, GqGeVector3d& dir, bool& exact);
bool is_face_revolved(const QRxFACE& face, GqGePoint3d& root, GqGeVector3d& axis, bool& exact);

bool is_CurveEdge(const QRxENTITY& entity);
bool is_LinearEdge(const QRxENTITY& entity);
bool is_CircularEdge(const QRxENTITY& entity);
/// Circles too.
bool is_EllipticalEdge(const QRxENTITY& entity);
bool is_IntcurveEdge(const QRxENTITY& entity);
/// The curve is closed, though the edge may cover only a part of it.
bool is_ClosedCurveEdge(const QRxENTITY& entity);
/// The edge runs straight, on a curve of any kind.
bool is_LinearCurveEdge(const QRxENTITY& entity);
bool is_ReverseEdge(const QRxENTITY& entity);
bool is_ReverseCoedge(const QRxENTITY& entity);

bool isEdgeApexOfACone(const QRxEDGE& edge);
bool is_apex_loop(const QRxLOOP& loop);
bool is_apex_vertex(const QRxVERTEX& vertex);
/// The edge has just one coedge, and is no apex.
bool is_boundary_edge(const QRxEDGE& edge);

/// All along the edge.
bool is_edge_concave(const QRxEDGE& edge);
/// At the middle of the edge. `smoothToo` also accepts convex tangent and knife edges.
bool is_edge_convex(const QRxEDGE& edge, bool smoothToo);
/// The faces are tangent at five points along the edge.
bool is_blend_smooth(const QRxEDGE& edge);
/// The faces could be merged into one, whatever marks the edge has.
bool is_blend_smooth_new(const QRxEDGE& edge);

bool is_plane(QRxsurface surface);
bool is_cone(QRxsurface surface);
bool is_sphere(QRxsurface surface);
bool is_torus(QRxsurface surface);
bool is_spline(QRxsurface surface);
bool is_surface_closed_uv(const QRxsurface& surface);

bool is_straight(QRxcurve curve);
/// Circles too.
bool is_ellipse(QRxcurve curve);
bool is_intcurve(QRxcurve curve);
bool is_curve_closed(const QRxcurve& curve);
bool is_curve_periodic(const QRxcurve& curve);

/// Short of a right angle, either way, by at least the absolute tolerance.
bool is_valid_draft_angle(double angle);

}  // namespace qrx

namespace qrxVEK {

bool is_BODY(const ENTITY* entity);

}  // namespace qrxVEK
