#pragma once

#include <vector>

#include "platform/gqge/point3d.h"
#include "qrx/construction/booleans.h"

// The standard shapes of the tests, made in the active partition. One that cannot be made fails the test.
namespace test {

QRxBODY Block(const GqGePoint3d& corner, const GqGePoint3d& opposite);
/// From the origin.
QRxBODY Block(double x, double y, double z);
QRxBODY Cube(double side = 10);
QRxBODY Cylinder(const GqGePoint3d& bottom, const GqGePoint3d& top, double radius);
QRxBODY Cone(const GqGePoint3d& bottom, const GqGePoint3d& top, double bottomRadius, double topRadius);
QRxBODY Sphere(const GqGePoint3d& centre, double radius);
/// About z.
QRxBODY Torus(const GqGePoint3d& centre, double majorRadius, double minorRadius);

/// Each returns the blank.
QRxBODY United(const QRxBODY& blank, const QRxBODY& tool);
QRxBODY Subtracted(const QRxBODY& blank, const QRxBODY& tool);
QRxBODY Intersected(const QRxBODY& blank, const QRxBODY& tool);

/// A block of 40 x 30 x 10 from the origin, with a hole of radius 5 along z through (20, 15).
QRxBODY DrilledPlate();
/// A cube of side 10 from the origin, with a void of radius 3 at its centre.
QRxBODY HollowCube();

enum class Sided { kSingle, kDouble };

/// A sheet from `corner`, with the normal `first` x `second`.
QRxBODY Parallelogram(const GqGePoint3d& corner, const GqGeVector3d& first, const GqGeVector3d& second,
                      Sided sided = Sided::kDouble);
/// From the origin, with the normal z.
QRxBODY Rectangle(double x, double y, Sided sided = Sided::kDouble);
QRxBODY Disk(const GqGePoint3d& centre, const GqGeVector3d& normal, double radius,
             Sided sided = Sided::kDouble);
/// The side of a cylinder, with its normal outwards.
QRxBODY Tube(const GqGePoint3d& bottom, const GqGePoint3d& top, double radius, Sided sided = Sided::kDouble);

/// A wire body, closed where the last point is the first.
QRxBODY Polyline(const std::vector<GqGePoint3d>& points);
QRxBODY Circle(const GqGePoint3d& centre, const GqGeVector3d& normal, double radius);

/// The face or edge of `entity` that passes through `point`; the first where there are several.
QRxFACE FaceAt(const QRxENTITY& entity, const GqGePoint3d& point);
QRxEDGE EdgeAt(const QRxENTITY& entity, const GqGePoint3d& point);

}  // namespace test
