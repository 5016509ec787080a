#pragma once

#include "platform/gqge/matrix3d.h"
#include "platform/gqge/point2d.h"
#include "platform/vek/math/param.h"
#include "platform/vek/math/transf.h"

// Between the geometry library's values and the kernel's.
namespace qrx {

inline VEK::position to_kernel(const GqGePoint3d& p) { return {p.x, p.y, p.z}; }
inline VEK::vector to_kernel(const GqGeVector3d& v) { return {v.x, v.y, v.z}; }
inline VEK::par_pos to_kernel(const GqGePoint2d& uv) { return {uv.x, uv.y}; }
/// Zero for a vector without length.
inline VEK::unit_vector to_kernel_unit(const GqGeVector3d& v) { return {v.x, v.y, v.z}; }

inline GqGePoint3d to_gqge(const VEK::position& p) { return {p.x(), p.y(), p.z()}; }
inline GqGeVector3d to_gqge(const VEK::vector& v) { return {v.x(), v.y(), v.z()}; }
inline GqGePoint2d to_gqge(const VEK::par_pos& uv) { return {uv.u, uv.v}; }

/// The matrix's frame as a rigid motion, with its scale and reflection. Axes of unequal lengths give the
/// rigid motion alone.
VEK::transf make_transf(const GqGeMatrix3d& matrix);

/// As `make_transf`, but each axis keeps its own scale, which is taken about the matrix's frame.
VEK::transf make_transf_non_uniform(const GqGeMatrix3d& matrix);

}  // namespace qrx
