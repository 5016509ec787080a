/*
 * Collects the borders and constraints of a patch one call at a time, then builds the sheet in
 * compute. Inputs that take refuses are remembered, so a caller may ignore the setters' outcomes
 * and still see the first failure at the end. Scales and scale points apply to the border added
 * last, so they must follow it directly.
 */
#include "platform/vek/api/boundaryPatch.h"

#include <numbers>

#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/loft/boundaryPatch.h"

namespace VEK {

outcome KAPI_NPATCH::take(const ENTITY* input, const std::function<void()>& add) {
    const outcome taken = catch_failure([&] {
        require_alive(input);
        add();
    });
    if (refused_.ok()) refused_ = taken;
    return taken;
}

outcome KAPI_NPATCH::add_boundary(COEDGE* coedge, Continuity continuity) {
    return take(coedge, [&] { definition_.borders.push_back({coedge->edge(), coedge, continuity}); });
}

outcome KAPI_NPATCH::add_boundary(EDGE* edge) {
    return take(edge, [&] { definition_.borders.push_back({edge, edge->coedge()}); });
}

outcome KAPI_NPATCH::add_boundary(const BODY* wire) {
    return take(wire, [&] {
        // Unlike the overload for a single edge, this passes no coedge along.
        for (EDGE* edge : edges_of(wire)) definition_.borders.push_back({edge});
    });
}

outcome KAPI_NPATCH::set_scale_factor(double scale) {
    // Written as a negation so that NaN is refused too. This failure is only returned, and does
    // not make compute fail.
    if (definition_.borders.empty() || !(scale > 0)) return outcome(error::kBadArgument);
    definition_.borders.back().scale = scale;
    return {};
}

outcome KAPI_NPATCH::set_scale_point(const position& point) {
    if (definition_.borders.empty() || !point.is_finite()) return outcome(error::kBadArgument);
    definition_.borders.back().scale_point = point;
    return {};
}

outcome KAPI_NPATCH::add_constraint(EDGE* edge) {
    return take(edge, [&] { definition_.curves.push_back(edge); });
}

outcome KAPI_NPATCH::add_constraint(const BODY* wire) {
    return take(wire, [&] {
        // An edge without a curve is a mere point, so its start vertex stands in for it.
        for (EDGE* edge : edges_of(wire))
            edge->equation() ? add_constraint(edge) : add_constraint(edge->start());
    });
}

outcome KAPI_NPATCH::add_constraint(const VERTEX* vertex) {
    // Coordinates are stored in the body's own space; the transform takes them to where the body
    // is placed.
    return take(vertex, [&] { add_constraint(vertex->coords() * transform_of(vertex)); });
}

outcome KAPI_NPATCH::compute(BODY*& patch) {
    // Inputs and the stored refusal are used up even when the patch fails, while degree,
    // tolerances and fit type carry over to the next one.
    const PatchDefinition definition = definition_;
    definition_.borders.clear();
    definition_.curves.clear();
    definition_.points.clear();
    const outcome refused = std::exchange(refused_, {});

    ops::loft::BoundaryPatch made;
    const outcome result = recorded_call([&] {
        check_outcome(refused);
        made = ops::loft::boundary_patch(definition);
    });
    patch = made.body;
    curvature_missed_ = made.curvature_missed;
    // From radians to degrees: 0.01 becomes about 0.573.
    normal_deviation_ = made.normal_deviation * 180 / std::numbers::pi;
    return result;
}

}  // namespace VEK
