#pragma once

#include <optional>

#include "platform/vek/math/constants.h"

namespace VEK {

/// How finely to refit one direction of a surface: exactly so many spans, or as many as the tolerance needs.
struct RefitSpans {
    std::optional<int> spans;
    double tolerance = resfit;
};

}  // namespace VEK
