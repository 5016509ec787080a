#pragma once

#include "platform/gqge/point3d.h"
#include "platform/vek/model/fwd.h"
#include "qrx/session/geometryHandles.h"

class GqGeCurve3d;
class GqGeLineSeg3d;

// The defining data of curves and surfaces, before any pending transform of their body. Nothing is written
// for a null handle.
namespace qrx {

/// The equation belongs to the entity; null where that has none.
QRxcurve get_curve_equation(const QRxEDGE& edge);
QRxcurve get_curve_equation(const QRxCURVE& curve);
QRxsurface get_surface_equation(const QRxFACE& face);
QRxsurface legacy_get_surface_equation(SURFACE* surface);

void get_def_line(const QRxstraight& line, GqGePoint3d& root, GqGeVector3d& dir);
void get_def_line(const QRxSTRAIGHT& line, GqGePoint3d& root, GqGeVector3d& dir);
/// `majorAxis` is as long as the major radius.
void get_def_ellipse(const QRxellipse& ellipse, GqGePoint3d& centre, GqGeVector3d& normal,
                     GqGeVector3d& majorAxis, double& ratio);
void get_def_cone_signed(const QRxcone& cone, GqGePoint3d& centre, GqGeVector3d& axis, double& sine,
                         double& cosine, GqGeVector3d& majorAxis, double& ratio);
void get_def_sphere(const QRxsphere& sphere, GqGePoint3d& centre, GqGeVector3d& axis, double& radius);
/// `major` is negative for a lemon, and `minor` for a hollow torus.
void get_def_torus(const QRxtorus& torus, GqGePoint3d& centre, GqGeVector3d& normal, double& major,
                   double& minor);
/// `refDir` points from the centre to the parameters (0, 0).
void get_def_torus(const QRxtorus& torus, GqGePoint3d& centre, GqGeVector3d& normal, double& major,
                   double& minor, GqGeVector3d& refDir);

/// Of the half angle. The cosine is negative for a hollow cone, and the two differ in sign for one that
/// narrows along its axis.
double get_sine_angle(QRxcone cone);
double get_cosine_angle(QRxcone cone);

/// Of a cone, cylinder or torus; a sphere gives its centre and a zero axis.
bool get_face_axis(const QRxFACE& face, GqGePoint3d& origin, GqGeVector3d& axis);
/// The face's own normal where its surface is flat, else zero.
GqGeVector3d plane_normal(const QRxFACE& face);
/// The root of the face's plane, else the origin.
GqGePoint3d plane_point(const QRxFACE& face);

/// The direction in which the boundary of `face` runs along `edge` at `point`; zero when it does not.
GqGeVector3d get_edge_direction_on_face_boundary(const QRxFACE& face, const QRxEDGE& edge,
                                                 const GqGePoint3d& point);

/// The middle of the face's first straight edge, or else of its first. `edge` is null when it has none.
void get_point_on_face_boundary(const QRxFACE& face, GqGePoint3d& point, QRxEDGE& edge);
/// Of the starts, middles and ends of the face's edges, the first that is farthest from `segment`.
void get_point_on_face_boundary(const QRxFACE& face, const GqGeLineSeg3d& segment, GqGePoint3d& point,
                                QRxEDGE& edge);
/// The same choice for one edge; returns the distance.
double farthest_edge_point_from_curve(EDGE* edge, const GqGeCurve3d& curve, GqGePoint3d& point);

}  // namespace qrx
