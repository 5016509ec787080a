#pragma once

#include "platform/hux/result.h"
#include "platform/vek/math/outcome.h"

namespace qrx {

/// The result of any of the kernel's T-spline operations.
HuxResult result_from_tspline_outcome(const outcome& result);

}  // namespace qrx
