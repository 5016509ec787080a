#pragma once

#include <memory>
#include <vector>

#include "platform/vek/geometry/curve.h"
#include "platform/vek/geometry/equation.h"
#include "platform/vek/math/outcome.h"

namespace VEK::KAPI_MAKE_CURVE {

struct EQUATION_CURVE_RICH_ERROR {
    /// 0, 1 or 2 for x, y or z.
    int equation_index;
    equation::check_info info;
};

/// The curve of three formulas, with their parameter. A failure leaves `result` alone, and lists in `errors`
/// the first fault of each formula that has one. A curve without extent is a failure too.
outcome equation_curve(const equation& x, const equation& y, const equation& z, const interval& range,
                       std::unique_ptr<curve>& result, std::vector<EQUATION_CURVE_RICH_ERROR>& errors);

}  // namespace VEK::KAPI_MAKE_CURVE

namespace KAPI_MAKE_CURVE = VEK::KAPI_MAKE_CURVE;
