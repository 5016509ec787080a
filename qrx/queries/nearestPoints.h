#pragma once

#include "platform/gqge/point2d.h"
#include "platform/gqge/point3d.h"
#include "platform/hux/result.h"
#include "qrx/session/geometryHandles.h"

class GqGeLine3d;

// A failure leaves the outputs as they were.
namespace qrx {

/// 0 for entities that touch, cross, or lie one in the other's material.
HuxResult find_distance_between(const QRxENTITY& first, const QRxENTITY& second, double& distance);

HuxResult find_distance_between_legacy(QRxEDGE first, QRxEDGE second, GqGePoint3d& onFirst,
                                       GqGePoint3d& onSecond, double& distance);
HuxResult find_distance_between_legacy(QRxEDGE first, QRxFACE second, GqGePoint3d& onFirst,
                                       GqGePoint3d& onSecond, double& distance);
HuxResult find_distance_between_legacy(QRxFACE first, QRxEDGE second, GqGePoint3d& onFirst,
                                       GqGePoint3d& onSecond, double& distance);

/// With `solid`, a point in the entity's material is its own nearest point.
bool find_nearest_point_on_entity(const QRxENTITY& entity, const GqGePoint3d& point, GqGePoint3d& nearest,
                                  bool solid);
/// Also the outward normal there; on an edge or a vertex, that of one of its faces. Where there is no face it
/// writes `nearest`, and answers false.
bool find_nearest_point_on_entity(const QRxENTITY& entity, const GqGePoint3d& point, GqGePoint3d& nearest,
                                  GqGeVector3d& normal);
bool find_nearest_point_on_face(const QRxFACE& face, const GqGeLine3d& line, GqGePoint3d& nearest);

// The foot of the perpendicular on a whole curve or surface; the origin where there is none.
GqGePoint3d find_point_perp(const QRxcurve& curve, const GqGePoint3d& point);
GqGePoint3d find_point_perp(const QRxcurve& curve, const GqGePoint3d& point, GqGeVector3d& tangent,
                            double& param);
GqGePoint3d find_point_perp(QRxsurface surface, const GqGePoint3d& point);
GqGePoint3d find_point_perp(QRxsurface surface, const GqGePoint3d& point, GqGeVector3d& normal,
                            GqGePoint2d& uv);
/// For a curve or surface entity, or the surface of a face.
GqGePoint3d find_point_perp(const QRxENTITY& entity, const GqGePoint3d& point);
/// For a curve entity, with its tangent and `param`, or a surface entity, with its normal and `uv`.
GqGePoint3d find_point_perp(const QRxENTITY& entity, const GqGePoint3d& point, GqGeVector3d& direction,
                            double& param, GqGePoint2d& uv);

}  // namespace qrx
