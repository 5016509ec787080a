#pragma once

#include "platform/gqge/interval.h"
#include "platform/gqge/matrix3d.h"
#include "platform/gqge/point2d.h"
#include "platform/hux/result.h"
#include "platform/obe/allocator.h"
#include "qrx/session/geometryHandles.h"

// Geometry of single entities, in their body's own space. An edge's parameter is its curve's, negated where
// the edge is reversed, and a coedge's is its edge's in the same way. A null handle gives the origin, a zero
// vector, 0 or the unbounded interval. `matrix` maps the result unless it is null.
namespace qrx {

GqGePoint3d coedge_start_position(const QRxCOEDGE& coedge);
GqGePoint3d coedge_end_position(const QRxCOEDGE& coedge);
GqGePoint3d coedge_mid_position(const QRxCOEDGE& coedge);
/// Exactly at an end of the range, the vertex's position.
GqGePoint3d coedge_param_position(const QRxCOEDGE& coedge, double t);

/// Unit tangents.
GqGeVector3d coedge_start_direction(const QRxCOEDGE& coedge, const GqGeMatrix3d* matrix = nullptr);
GqGeVector3d coedge_mid_direction(const QRxCOEDGE& coedge, const GqGeMatrix3d* matrix = nullptr);
GqGeVector3d coedge_end_direction(const QRxCOEDGE& coedge, const GqGeMatrix3d* matrix = nullptr);
GqGeVector3d coedge_param_direction(const QRxCOEDGE& coedge, double t, const GqGeMatrix3d* matrix = nullptr);
/// At the point of the curve nearest to `point`, which `matrix` does not map.
GqGeVector3d coedge_position_direction(const QRxCOEDGE& coedge, const GqGePoint3d& point,
                                       const GqGeMatrix3d* matrix = nullptr);

/// Outward normals of the coedge's face; zero without one.
GqGeVector3d coedge_start_normal(const QRxCOEDGE& coedge, const GqGeMatrix3d* matrix = nullptr);
GqGeVector3d coedge_mid_normal(const QRxCOEDGE& coedge, const GqGeMatrix3d* matrix = nullptr);
GqGeVector3d coedge_end_normal(const QRxCOEDGE& coedge, const GqGeMatrix3d* matrix = nullptr);
GqGeVector3d coedge_param_normal(const QRxCOEDGE& coedge, double t, const GqGeMatrix3d* matrix = nullptr);

GqGePoint3d edge_start_position(const QRxEDGE& edge, const GqGeMatrix3d* matrix = nullptr);
GqGePoint3d edge_mid_position(const QRxEDGE& edge, const GqGeMatrix3d* matrix = nullptr);
GqGePoint3d edge_end_position(const QRxEDGE& edge, const GqGeMatrix3d* matrix = nullptr);
/// Exactly at an end of the range, the vertex's position.
GqGePoint3d edge_param_position(const QRxEDGE& edge, double t, const GqGeMatrix3d* matrix = nullptr);
/// The curve's point at a fraction of the range, also at its ends.
GqGePoint3d edge_rel_param_position(const QRxEDGE& edge, double fraction,
                                    const GqGeMatrix3d* matrix = nullptr);
/// The point that halves the edge's length.
GqGePoint3d edge_mid_len_position(const QRxEDGE& edge, const GqGeMatrix3d* matrix = nullptr);
/// The point at `length` from the start where the flags differ, and back from the end where they are equal.
/// On a periodic curve the length wraps round; on another, one beyond the edge gives the origin.
GqGePoint3d edge_Length_position(const QRxEDGE& edge, double length, bool forward, bool reversed,
                                 const GqGeMatrix3d* matrix = nullptr);

/// Unit tangents; zero without a curve.
GqGeVector3d edge_start_direction(const QRxEDGE& edge, const GqGeMatrix3d* matrix = nullptr);
GqGeVector3d edge_mid_direction(const QRxEDGE& edge, const GqGeMatrix3d* matrix = nullptr);
GqGeVector3d edge_end_direction(const QRxEDGE& edge, const GqGeMatrix3d* matrix = nullptr);
GqGeVector3d edge_param_direction(const QRxEDGE& edge, double t, const GqGeMatrix3d* matrix = nullptr);
GqGeVector3d edge_rel_param_direction(const QRxEDGE& edge, double fraction,
                                      const GqGeMatrix3d* matrix = nullptr);

double edge_length(const QRxEDGE& edge);
/// Of the part of the edge that lies between two rising parameters.
double edge_length(const QRxEDGE& edge, double from, double to);
/// The fraction of the edge's length that lies before `point`.
double edge_length_param(const QRxEDGE& edge, const GqGePoint3d& point);

/// Of the nearest point of the whole curve; on a periodic one it may lie a period off the edge's range.
double edge_param(const QRxEDGE& edge, const GqGePoint3d& point);
double edge_param(const QRxEDGE& edge, bool atStart);
/// Where `point` lies as a fraction of the range: exactly 0, 0.5 or 1 near the start, the middle and the end.
/// It lies outside [0, 1] beyond the ends, except on an ellipse.
double edge_rel_param(const QRxEDGE& edge, const GqGePoint3d& point);
GqGeInterval param_range_edge(const QRxEDGE& edge);

bool is_point_on_edge(const QRxEDGE& edge, const GqGePoint3d& point, const GqGeTol& tol);
/// Whether it lies on the edge's curve, within the edge or not.
bool is_point_on_edge_crv(QRxEDGE edge, const GqGePoint3d& point, const GqGeTol& tol);
/// The mean, by the edge's parameter, of the face's surface parameters along the edge.
GqGePoint2d GetAvgSrfParamAlongEdge(const QRxEDGE& edge, const QRxFACE& face);

GqGePoint3d eval_curve(QRxCURVE curve, double t);
GqGePoint3d eval_curve(QRxcurve curve, double t);
/// Of the nearest point. A guess chooses among the turns of a periodic curve.
double param_curve(QRxCURVE curve, const GqGePoint3d& point);
double param_curve(QRxcurve curve, const GqGePoint3d& point, double* guess = nullptr);
GqGeInterval param_range_curve(QRxCURVE curve);
/// [a, b] becomes [-b, -a].
void reverse_param_range(GqGeInterval& range);

GqGePoint3d face_position(const QRxFACE& face, const GqGePoint2d& uv);
/// Outward unit normals.
GqGeVector3d face_normal(const QRxFACE& face, const GqGePoint2d& uv);
GqGeVector3d face_normal(const QRxFACE& face, const GqGePoint3d& point);

/// Which way the normals of a shell point: unknown unless it is closed and has material.
enum class NormalType : std::int32_t { kUnknown = 0, kInward = 1, kOutward = 2 };
/// Also judges the face's shell; `type` stays as it is for a null face.
GqGeVector3d face_normal(const QRxFACE& face, const GqGePoint3d& point, NormalType& type);
/// The parameters that hold the face. False, with nothing written, on failure.
bool param_range_face(const QRxFACE& face, double& uLow, double& uHigh, double& vLow, double& vHigh);

/// Of the nearest point. A guess chooses among the turns of a periodic direction.
GqGePoint2d param_surface(QRxSURFACE surface, const GqGePoint3d& point, const GqGePoint2d* guess = nullptr);
GqGePoint2d param_surface(const QRxsurface& surface, const GqGePoint3d& point,
                          const GqGePoint2d* guess = nullptr);
/// The unit direction in the parameter plane that leads along `direction`.
GqGeVector2d param_dir_surface(QRxsurface surface, const GqGePoint2d& uv, GqGeVector3d direction);
GqGeVector3d surface_normal(QRxsurface surface, const GqGePoint2d& uv);
GqGeVector3d surface_normal(QRxsurface surface, const GqGePoint3d& point);

/// These append a value for each of the first `count` points. They look at the surface, whose curvature is
/// positive where it bends away from its normal, and not at the face's sense. `fill` stands in where there is
/// no value.
HuxResult eval_face_gaussian_curvatures(const QRxFACE& face, int count, const ObeVector<GqGePoint3d>& points,
                                        ObeVector<double>& values, double fill);
/// The principal curvature that is larger in magnitude.
void eval_face_max_curvatures(const QRxFACE& face, int count, const ObeVector<GqGePoint3d>& points,
                              ObeVector<double>& values);
void eval_face_mean_curvatures(const QRxFACE& face, int count, const ObeVector<GqGePoint3d>& points,
                               ObeVector<double>& values);

}  // namespace qrx
