/*
 * Evaluates edges, coedges and faces by turning the caller's parameter into that of the underlying
 * curve and turning directions back. The coedge functions apply the coedge's sense and leave that
 * of the edge to the edge functions, so two reversals cancel out.
 */
#include "platform/vek/model/evaluate.h"

#include <algorithm>

#include "platform/vek/geometry/surface.h"
#include "platform/vek/model/topology.h"

namespace VEK {

namespace {

/// Turns a parameter or a direction round with the entity.
template <class Entity, class Value>
Value in_sense(const Entity* entity, const Value& value) {
    // A reversed edge runs through its curve's parameters negated: -3 on the edge is 3 on the
    // curve.
    return entity->reversed() ? -value : value;
}

// Past the middle of the range the limit from below is taken, otherwise that from above. On a
// range from 0 to 10, the ends 0 and 10 are thus both evaluated from within.
curve_side inner_side(const EDGE* edge, double curve_param) {
    return curve_param > edge->curve_range().mid() ? curve_side::below : curve_side::above;
}

}  // namespace

position point_at(const EDGE* edge, double t) {
    if (edge->equation()) return edge->equation()->evaluate(in_sense(edge, t));
    return edge->start() ? edge->start()->coords() : position();
}

position point_at(const COEDGE* coedge, double t) { return point_at(coedge->edge(), in_sense(coedge, t)); }

unit_vector tangent_at(const EDGE* edge, double t) {
    if (!edge->equation()) return {};
    const double param = in_sense(edge, t);
    return in_sense(edge, edge->equation()->evaluate_tangent(param, inner_side(edge, param)));
}

unit_vector tangent_at(const COEDGE* coedge, double t) {
    return in_sense(coedge, tangent_at(coedge->edge(), in_sense(coedge, t)));
}

// The result is not turned with the edge, because a curvature vector stays the same when a curve
// is run backwards.
vector curvature_at(const EDGE* edge, double t) {
    if (!edge->equation()) return {};
    const double param = in_sense(edge, t);
    return edge->equation()->evaluate_curvature(param, inner_side(edge, param));
}

unit_vector leaving_direction(const EDGE* edge, bool at_start) {
    const interval range = edge->param_range();
    // The tangent at the end points out of the edge, so it is negated to lead back into it.
    return at_start ? tangent_at(edge, range.low()) : -tangent_at(edge, range.high());
}

double nearest_param(const EDGE* edge, const position& point) {
    if (!edge->equation()) return 0;
    const interval range = edge->curve_range();
    // The equation is shared and constant, so a copy is limited to the edge's range.
    const std::unique_ptr<curve> part = edge->equation()->make_copy();
    part->limit(range);
    return in_sense(edge, range.clamp(part->param(point, range.mid())));
}

std::vector<position> sample(const EDGE* edge) {
    if (!edge->equation()) return {point_at(edge, 0)};
    std::vector<position> points = edge->equation()->sample(edge->curve_range());
    if (edge->reversed()) std::ranges::reverse(points);
    return points;
}

std::vector<position> sample(const COEDGE* coedge) {
    std::vector<position> points = sample(coedge->edge());
    if (coedge->reversed()) std::ranges::reverse(points);
    return points;
}

unit_vector normal_at(const FACE* face, const position& point) {
    return face->equation() ? in_sense(face, face->equation()->point_normal(point)) : unit_vector();
}

}  // namespace VEK
