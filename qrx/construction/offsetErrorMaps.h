#pragma once

#include "qrx/session/results.h"

// What is not their own failure is a boolean's.
namespace qrx {

HuxResult result_from_shell_outcome(const outcome& result);
/// Also for face and sheet offsets.
HuxResult result_from_thicken_outcome(const outcome& result);

}  // namespace qrx
