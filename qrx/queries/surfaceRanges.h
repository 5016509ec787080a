#pragma once

#include "platform/gqge/array.h"
#include "platform/gqge/bBox.h"
#include "platform/gqge/interval.h"
#include "qrx/session/geometryHandles.h"

class GqGeNurbSurface;
class GqGePlane;

// For drawing a surface without a face. A function for one kind answers false, and writes nothing, for any
// other. An empty box stands for the origin.
namespace qrx {

/// The heights that `box` cuts out, and all the way round; false when the cone misses the box.
bool cone_uv_range(QRxsurface& surface, BBox box, GqGeInterval& u, GqGeInterval& v);
bool sphere_uv_range(QRxsurface& surface, GqGeInterval& u, GqGeInterval& v);
bool torus_uv_range(QRxsurface& surface, GqGeInterval& u, GqGeInterval& v);
bool spline_uv_range(QRxsurface& surface, GqGeInterval& u, GqGeInterval& v);
/// Ranges that hold all of any surface within `box`; unbounded where it misses the box. False only for null.
bool surface_uv_range_bbox(QRxsurface& surface, const BBox& box, GqGeInterval& u, GqGeInterval& v);

/// These append the ends of `steps` equal steps over `range`, along v at u = `fixed`, or without `alongV` the
/// other way round. False where that line is a point.
bool cone_uv_param_line(QRxsurface& surface, bool alongV, double fixed, std::int32_t steps,
                        GqGeInterval& range, GqGePoint3dArray& points);
bool sphere_uv_param_line(QRxsurface& surface, bool alongV, double fixed, std::int32_t steps,
                          GqGeInterval& range, GqGePoint3dArray& points);
bool torus_uv_param_line(QRxsurface& surface, bool alongV, double fixed, std::int32_t steps,
                         GqGeInterval& range, GqGePoint3dArray& points);
/// Over the whole line, whatever limits the surface has.
bool spline_uv_param_line(QRxsurface& surface, bool alongV, double fixed, std::int32_t steps,
                          GqGePoint3dArray& points);

/// Whether the surface's normal is parallel to `direction` at its farthest point that way; `plane` then
/// becomes the tangent plane there.
bool VectorParallelTangent(const GqGeVector3d& direction, GqGeNurbSurface* surface, GqGePlane& plane);

}  // namespace qrx
