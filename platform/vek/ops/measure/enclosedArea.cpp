/*
 * Computes the area inside a flat closed wire as half the length of the summed cross products of
 * position and step along its edges. `enclosed_area` walks the coedges from the wire's first one
 * and settles the sign of each, while `integrate` supplies the points and steps of one edge at a
 * time. The sum is a vector, so neither the plane's normal nor the wire's sense is needed.
 */
#include "platform/vek/ops/measure/enclosedArea.h"

#include <math.hxx>
#include <math_Vector.hxx>

#include "platform/vek/geometry/curve.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/measure/planarity.h"

namespace VEK::ops {

namespace {

constexpr int kGaussOrder = 24;

/// Calls `add(point, step)` at the quadrature nodes of the placed edge, with steps in the edge's direction.
template <class Add>
void integrate(const EDGE* edge, Add add) {
    const curve* path = edge->equation();
    if (!path) return;
    math_Vector nodes(1, kGaussOrder), weights(1, kGaussOrder);
    math::GaussPoints(kGaussOrder, nodes);
    math::GaussWeights(kGaussOrder, weights);

    const transf placement = transform_of(edge);
    const std::vector<double> breaks = path->breaks(edge->curve_range());
    // Each arc between breaks gets its own nodes, because Gauss quadrature loses its accuracy
    // across a kink.
    for (std::size_t arc = 1; arc < breaks.size(); ++arc) {
        const interval range(breaks[arc - 1], breaks[arc]);
        const double half = range.length() / 2;
        for (int i = 1; i <= kGaussOrder; ++i) {
            const double t = range.mid() + half * nodes(i);
            const vector step = path->derivative(t) * (half * weights(i));
            add(path->evaluate(t) * placement, (edge->reversed() ? -step : step) * placement);
        }
    }
}

}  // namespace

double enclosed_area(const WIRE* wire) {
    require(wire->is_closed() && planarity_of(wire).kind != Planarity::kTwisted);

    // Measuring from a point on the wire keeps the products small when the body lies far from the
    // origin.
    const position origin = wire->coedge()->start()->coords() * transform_of(wire);
    vector twice_area;
    const COEDGE* use = wire->coedge();
    bool forward = true;
    // The coedges of a wire need not all run one way round.
    for (std::size_t i = 0; i < wire->coedges().size(); ++i) {
        // Walking against a coedge flips the sign and so does a reversed coedge; both together
        // cancel.
        const double sense = forward == use->reversed() ? -1 : 1;
        integrate(use->edge(), [&](const position& p, const vector& step) {
            twice_area += cross(p - origin, step) * sense;
        });
        const VERTEX* reached = forward ? use->end() : use->start();
        use = forward ? use->next() : use->previous();
        forward = use->start() == reached;
    }
    // For a unit square the two sides through `origin` add nothing and the others add 1 each, so 2
    // / 2 = 1.
    return twice_area.len() / 2;
}

}  // namespace VEK::ops
