#pragma once

#include "platform/gqge/bBox.h"
#include "platform/gqge/interval.h"
#include "platform/gqge/point2d.h"
#include "platform/vek/math/box.h"
#include "platform/vek/math/param.h"

// Between the geometry library's values and the kernel's.
namespace GqGe {

inline VEK::position to_kernel(const GqGePoint3d& p) { return {p.x, p.y, p.z}; }
inline VEK::vector to_kernel(const GqGeVector3d& v) { return {v.x, v.y, v.z}; }
inline VEK::par_pos to_kernel(const GqGePoint2d& uv) { return {uv.x, uv.y}; }
inline VEK::interval to_kernel(const GqGeInterval& range) { return {range.lowerBound(), range.upperBound()}; }
/// Zero for a vector without length.
inline VEK::unit_vector to_kernel_unit(const GqGeVector3d& v) { return {v.x, v.y, v.z}; }

inline GqGePoint3d to_gqge(const VEK::position& p) { return {p.x(), p.y(), p.z()}; }
inline GqGeVector3d to_gqge(const VEK::vector& v) { return {v.x(), v.y(), v.z()}; }
inline GqGePoint2d to_gqge(const VEK::par_pos& uv) { return {uv.u, uv.v}; }
inline GqGeVector2d to_gqge(const VEK::par_vec& step) { return {step.du, step.dv}; }
/// An empty range has no counterpart, and becomes the unbounded one.
inline GqGeInterval to_gqge(const VEK::interval& range) {
    return range.empty() ? GqGeInterval() : GqGeInterval(range.low(), range.high());
}
inline BBox to_gqge(const VEK::box& box) {
    return box.empty() ? BBox() : BBox{to_gqge(box.low()), to_gqge(box.high())};
}

}  // namespace GqGe
