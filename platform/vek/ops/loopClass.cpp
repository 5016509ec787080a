/*
 * Classes a loop by tracing it in the parameter plane of its face's surface. A trace that is torn
 * at a pole is outer, one that ends about a period away from its start runs round the surface, and
 * for the rest the sign of the enclosed area tells outer from hole. The face's other loops then
 * settle what a loop that runs round counts as.
 */
#include "platform/vek/ops/loopClass.h"

#include <algorithm>

#include "platform/vek/geometry/surface.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/model/evaluate.h"
#include "platform/vek/model/topology.h"

namespace VEK::ops {

namespace {

/// The part of a period that the parameters leap only where a loop passes through a pole.
constexpr double kPoleLeap = 0.4;

bool is_at_pole(const surface& equation, const par_pos& uv) {
    return equation.derivative(uv, 1, 0).is_zero() || equation.derivative(uv, 0, 1).is_zero();
}

bool covers(double step, double period, double part) { return period > 0 && std::abs(step) > part * period; }

double signed_area(const std::vector<par_pos>& polygon) {
    double twice = 0;
    // Triangles from the first point, positive when counter-clockwise; fewer than three points
    // give 0.
    for (std::size_t i = 2; i < polygon.size(); ++i)
        twice += cross(polygon[i - 1] - polygon.front(), polygon[i] - polygon.front());
    return twice / 2;
}

/// By the loop's trace in the parameter plane alone.
loop_class class_of_trace(const LOOP* loop) {
    if (std::ranges::none_of(loop->coedges(), [](const COEDGE* use) { return use->edge()->equation(); }))
        return loop_class::kApex;

    const surface& equation = *loop->face()->equation();
    const double period_u = equation.param_period_u();
    const double period_v = equation.param_period_v();
    std::optional<par_pos> last;
    std::vector<par_pos> trace;
    for (const COEDGE* use : loop->coedges()) {
        for (const position& point : sample(use)) {
            const par_pos uv = equation.param(point, last);
            const par_vec step = uv - last.value_or(uv);
            // The trace is torn at a pole. Only an outer boundary leads through one.
            if (is_at_pole(equation, uv) || covers(step.du, period_u, kPoleLeap) ||
                covers(step.dv, period_v, kPoleLeap))
                return loop_class::kOuter;
            trace.push_back(uv);
            last = uv;
        }
    }

    const par_vec gap = trace.back() - trace.front();
    if (covers(gap.dv, period_v, 0.5)) return loop_class::kRoundV;
    if (covers(gap.du, period_u, 0.5)) return loop_class::kRoundU;
    // A left-handed parameter plane and a reversed face each flip the sign, and together they
    // cancel. An area of zero counts as a hole.
    const double sense = equation.left_handed_uv() == loop->face()->reversed() ? 1 : -1;
    return sense * signed_area(trace) > 0 ? loop_class::kOuter : loop_class::kHole;
}

}  // namespace

loop_class classify(const LOOP* loop) {
    const FACE* face = loop->face();
    require(face && face->equation(), error::kFaceWithoutSurface);
    const loop_class own = class_of_trace(loop);
    if (own != loop_class::kRoundU && own != loop_class::kRoundV) return own;

    // This asks class_of_trace and not classify, or two such loops would ask about each other
    // without end. The two rims of a cylinder are each other's mates.
    const bool has_mate = std::ranges::any_of(face->loops(), [&](const LOOP* other) {
        return other != loop && class_of_trace(other) != loop_class::kHole;
    });
    return has_mate ? own : loop_class::kOuter;
}

}  // namespace VEK::ops
