/*
 * Fits an engine curve to a function of a fraction from 0 to 1, inside a guard, and hands it back
 * as a limited equation; the mapped forms supply that function by evaluating an existing curve and
 * moving its points.
 */
#include "platform/vek/ops/mappedCurve.h"

#include "platform/vek/engine/conversion.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/math/outcome.h"

namespace VEK::ops {

std::unique_ptr<curve> curve_of(const std::function<position(double)>& function, const Breaks& breaks) {
    return engine::guarded([&] {
        const FittedCurve fitted =
            fit_curve([&](double at) { return engine::to_engine(function(at)); }, breaks);
        engine::CurveSpan result = engine::to_equation(fitted.curve, fitted.first, fitted.last);
        result.equation->limit(result.range);
        return std::move(result.equation);
    });
}

std::unique_ptr<curve> mapped_curve(const curve& original, const interval& range,
                                    const std::function<position(const position&)>& map) {
    return mapped_curve(original, range, [&](const position& point, double) { return map(point); });
}

std::unique_ptr<curve> mapped_curve(const curve& original, const interval& range,
                                    const std::function<position(const position&, double)>& map) {
    require(range.bounded() && range.length() > 0);
    // A smooth map adds no breaks of its own, so those of the original within the range are the
    // ones that the fit is told of.
    const Breaks breaks = engine::guarded([&] {
        const engine::EngineCurveSpan span = engine::to_engine(original, range);
        return breaks_of(span.geometry, span.first, span.last);
    });
    return curve_of([&](double at) { return map(original.evaluate(range.interpolate(at)), at); }, breaks);
}

}  // namespace VEK::ops
