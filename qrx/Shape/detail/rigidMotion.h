#pragma once

#include <optional>

#include "qrx/session/conversions.h"

namespace qrx::detail {

/// None for a matrix that scales or shears. The matrix itself is asked, since `make_transf` drops unequal
/// scales.
inline std::optional<VEK::transf> rigid_motion_of(const GqGeMatrix3d& matrix) {
    if (!matrix.isUniScaledOrtho()) return {};
    const VEK::transf motion = make_transf(matrix);
    return motion.is_euclidean() ? std::optional(motion) : std::nullopt;
}

}  // namespace qrx::detail
