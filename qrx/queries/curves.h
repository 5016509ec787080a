#pragma once

#include <memory>

#include "platform/gqge/interval.h"
#include "platform/gqge/point3d.h"
#include "platform/obe/allocator.h"
#include "platform/obe/ref.h"
#include "platform/vek/model/fwd.h"
#include "qrx/session/geometryHandles.h"

class GqGeCurve2d;
class GqGeEntity3d;
class GqGeExternalCurve3d;
class GqGePlanarEnt;
class QRxPartition;

// Between the kernel's equations and the geometry library's curves and planes.
namespace qrx {

std::unique_ptr<VEK::plane> make_kernel_plane(const GqGePlanarEnt& plane);

/// Appends the ends of `count` equal steps, at least one, from the parameter `start` to `end`.
void tessellate_curve(const VEK::curve* curve, int count, const double& start, const double& end,
                      ObeVector<GqGePoint3d>& points, ObeRef<QRxPartition> partition);

/// Unbounded where there is no curve.
GqGeInterval curve_param_range(const QRxcurve& curve);
GqGeInterval curve_param_range(const GqGeExternalCurve3d& curve);

// False for a curve that is not defined.
bool is_curve_closed(const GqGeExternalCurve3d* curve);
bool is_curve_periodic(const GqGeExternalCurve3d& curve);
bool get_tangent_unit_vector(const GqGeExternalCurve3d& curve, double t, GqGeVector3d& tangent);

/// A new kernel entity for a defined external curve or surface, which the caller deletes; else null.
QRxENTITY get_implementation_entity(const GqGeEntity3d* geometry);

}  // namespace qrx

namespace qrxVEK {

/// The parameter that divides the curve's interval as `t` divides the edge's range.
double edge_param_to_curve2d_param(double t, const EDGE* edge, const GqGeCurve2d* curve);

}  // namespace qrxVEK
