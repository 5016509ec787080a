/*
 * Checks three coordinate formulas over a bounded range, fits one curve to them, and hands that
 * curve out only once it has passed its own check.
 */
#include "platform/vek/api/equationCurve.h"

#include "platform/vek/geometry/curves.h"
#include "platform/vek/model/apiCall.h"
#include "platform/vek/ops/equationCurve.h"

namespace VEK {

outcome KAPI_MAKE_CURVE::equation_curve(const equation& x, const equation& y, const equation& z,
                                        const interval& range, std::unique_ptr<curve>& result,
                                        std::vector<EQUATION_CURVE_RICH_ERROR>& errors) {
    errors.clear();
    return api_call([&] {
        require(range.bounded() && range.length() > 0);
        const std::array coordinates{x, y, z};
        for (int index = 0; index < std::ssize(coordinates); ++index) {
            // The loop goes on past a faulty formula, so one call reports them all: faults in x
            // and z give entries 0 and 2.
            if (const auto fault = coordinates[index].check(range)) errors.push_back({index, *fault});
        }
        require(errors.empty());
        auto fitted = std::make_unique<intcurve>(ops::fit_equations(coordinates, range));
        require(!fitted->is_degenerate());
        result = std::move(fitted);
    });
}

}  // namespace VEK
