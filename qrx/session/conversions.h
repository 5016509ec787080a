#pragma once

#include "platform/gqge/extension/values.h"
#include "platform/gqge/matrix3d.h"
#include "platform/vek/math/transf.h"

// Between the geometry library's values and the kernel's.
namespace qrx {

using GqGe::to_gqge;
using GqGe::to_kernel;
using GqGe::to_kernel_unit;

/// The matrix's frame as a rigid motion, with its scale and reflection. Axes of unequal lengths give the
/// rigid motion alone.
VEK::transf make_transf(const GqGeMatrix3d& matrix);

/// As `make_transf`, but each axis keeps its own scale, which is taken about the matrix's frame.
VEK::transf make_transf_non_uniform(const GqGeMatrix3d& matrix);

}  // namespace qrx
