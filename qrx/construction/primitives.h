#pragma once

#include "platform/gqge/point3d.h"
#include "platform/hux/result.h"
#include "platform/obe/ref.h"
#include "qrx/session/handles.h"

class GqGeEllipCone;
class GqGeSphere;
class GqGeTorus;
class QRxPartition;

// The simplest bodies and faces, made in the given partition. A handle is null after a failure.
namespace qrx {

/// A block centred on the origin.
HuxResult make_cuboid(double x, double y, double z, QRxBODY& body, ObeRef<QRxPartition> partition);
/// A cone or cylinder along z, centred on the origin. `topRadius` is the major radius at the top.
HuxResult make_frustum(double height, double majorRadius, double minorRadius, double topRadius, QRxBODY& body,
                       ObeRef<QRxPartition> partition);

QRxBODY make_solid_block(const GqGePoint3d& corner1, const GqGePoint3d& corner2,
                         ObeRef<QRxPartition> partition);
/// A circular cylinder has three equal radii. The major axis lies towards `xPoint`, which may be null.
QRxBODY make_solid_cylinder_cone(const GqGePoint3d& bottom, const GqGePoint3d& top, double majorRadius,
                                 double minorRadius, double topRadius, const GqGePoint3d* xPoint,
                                 ObeRef<QRxPartition> partition);
QRxBODY make_solid_sphere(const GqGePoint3d& centre, double radius, ObeRef<QRxPartition> partition);
/// Its axis runs along z.
QRxBODY make_solid_torus(const GqGePoint3d& centre, double majorRadius, double minorRadius,
                         ObeRef<QRxPartition> partition);

// Each of these faces is free, or with `makeBody` the only face of a new body.

QRxFACE make_planar_disk(const GqGePoint3d& centre, const GqGeVector3d& normal, double radius,
                         ObeRef<QRxPartition> partition, bool makeBody);
/// A whole turn whatever the cone's angles, from its base for the length of its height interval.
QRxFACE make_cnface(const GqGeEllipCone& cone, ObeRef<QRxPartition> partition, bool makeBody);
QRxFACE make_spface(const GqGeSphere& sphere, ObeRef<QRxPartition> partition, bool makeBody);
QRxFACE make_trface(const GqGeTorus& torus, ObeRef<QRxPartition> partition, bool makeBody);

/// A wire body of one straight edge.
HuxResult make_wire_from_points(const GqGePoint3d& start, const GqGePoint3d& end, QRxBODY& wire,
                                ObeRef<QRxPartition> partition);

}  // namespace qrx
