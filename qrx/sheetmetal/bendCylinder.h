#pragma once

#include "platform/gqge/point3d.h"
#include "qrx/session/handles.h"

// Measures of the cylindrical face of a bend. A face of another kind gives false or 0.
namespace qrx {

/// Whether the face is the concave side.
bool IsInnerCylinder(const QRxFACE& face);
/// The angle that the face turns through from its edge with `first` to that with `second`; 0 where it shares
/// none with one of them.
void get_cylinder_angle(const QRxFACE& first, const QRxFACE& cylinder, const QRxFACE& second, double& angle);
/// The angle between two points, the way round that the face goes.
void get_cylinder_angle(const QRxFACE& cylinder, const GqGePoint3d& p1, const GqGePoint3d& p2, double& angle);
void get_cylinder_radius(const QRxFACE& face, double& radius);

}  // namespace qrx
