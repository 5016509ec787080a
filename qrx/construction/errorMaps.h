#pragma once

#include "qrx/session/results.h"

namespace qrx {

/// The result of a boolean, and of every operation that ends in one.
HuxResult result_from_boolean_outcome(const outcome& result);

enum SweepKind : int { kExtrusion = 0, kRevolution = 1, kPathSweep = 2 };

/// The result of a sweep of a `SweepKind`. What is not a sweep's own failure is a boolean's.
HuxResult result_from_sweep_outcome(const outcome& result, int kind);

}  // namespace qrx
