/*
 * Carries curves and planes between the geometry library and the kernel. The questions about an
 * external curve first borrow its kernel equation through `equation_of`, which gives null for an
 * undefined curve, and then ask that equation. `get_implementation_entity` instead hands the
 * kernel entity itself to the caller.
 */
#include "qrx/queries/curves.h"

#include <algorithm>

#include "platform/gqge/curve2d.h"
#include "platform/gqge/extension/external.h"
#include "platform/gqge/extension/values.h"
#include "platform/gqge/plane.h"
#include "platform/vek/geometry/surfaces.h"
#include "platform/vek/model/topology.h"
#include "qrx/session/conversions.h"
#include "qrx/session/historyGuards.h"

namespace qrx {

namespace {

/// Null for a curve that is not defined. The entity that lends the equation leaves no trace in its partition.
std::shared_ptr<const VEK::curve> equation_of(const GqGeExternalCurve3d& curve) {
    // The guard must stand before `getExternalCurve`, so that the entity is made within its scope.
    // The returned shared pointer is built before the guard ends, and so keeps the equation alive
    // beyond the entity.
    const QRxNOP undo_afterwards;
    const CURVE* entity = curve.getExternalCurve();
    return entity ? entity->shared_equation() : nullptr;
}

}  // namespace

std::unique_ptr<VEK::plane> make_kernel_plane(const GqGePlanarEnt& plane) {
    return VEK::plane::make(to_kernel(plane.pointOnPlane()), to_kernel_unit(plane.normal()));
}

void tessellate_curve(const VEK::curve* curve, int count, const double& start, const double& end,
                      ObeVector<GqGePoint3d>& points, ObeRef<QRxPartition> /*partition*/) {
    if (!curve) return;
    const int steps = std::max(count, 1);
    // A `count` of 4 gives five points, at 0, 0.25, 0.5, 0.75 and 1 of the way; 0 or less gives
    // the two ends. `std::lerp` returns `end` exactly at 1, so the last point has no rounding
    // error in its parameter.
    for (int i = 0; i <= steps; ++i)
        points.push_back(to_gqge(curve->evaluate(std::lerp(start, end, 1.0 * i / steps))));
}

GqGeInterval curve_param_range(const QRxcurve& curve) {
    return curve.IsNULL() ? GqGeInterval() : GqGe::to_gqge(xqrx::GetPointer(curve)->param_range());
}

GqGeInterval curve_param_range(const GqGeExternalCurve3d& curve) {
    // The temporary shared pointer lives until the call has returned, which keeps the bare handle
    // valid for that long.
    return curve_param_range(xqrx::MakeCurrency(equation_of(curve).get()));
}

bool is_curve_closed(const GqGeExternalCurve3d* curve) {
    const auto equation = curve ? equation_of(*curve) : nullptr;
    return equation && equation->closed();
}

bool is_curve_periodic(const GqGeExternalCurve3d& curve) {
    const auto equation = equation_of(curve);
    return equation && equation->periodic();
}

bool get_tangent_unit_vector(const GqGeExternalCurve3d& curve, double t, GqGeVector3d& tangent) {
    const auto equation = equation_of(curve);
    if (equation) tangent = to_gqge(equation->evaluate_tangent(t));
    return equation != nullptr;
}

QRxENTITY get_implementation_entity(const GqGeEntity3d* geometry) {
    // A null `geometry` fails both casts and so ends as a null handle.
    if (const auto* curve = dynamic_cast<const GqGeExternalCurve3d*>(geometry))
        return xqrx::MakeCurrency(curve->getExternalCurve());
    if (const auto* surface = dynamic_cast<const GqGeExternalSurface*>(geometry))
        return xqrx::MakeCurrency(surface->getExternalSurface());
    return {};
}

}  // namespace qrx

double qrxVEK::edge_param_to_curve2d_param(double t, const EDGE* edge, const GqGeCurve2d* curve) {
    const VEK::interval range = edge->param_range();
    // With an edge range of 2 to 6, `t` = 3 lies a quarter of the way along, which is 2 on a curve
    // interval of 0 to 8. An edge range without length takes the interval's start, which avoids a
    // division by zero.
    return curve->interval().eval(range.length() > 0 ? (t - range.low()) / range.length() : 0);
}
