/*
 * Measures a body's topology and geometry for the rules of recognition: neighbours across an edge,
 * loops, sampled points and normals, extents, areas, and whether two faces share a surface. The
 * functions are free-standing and keep no state between calls, so they need no order. Curves are
 * sampled by samples_of, which feeds points_on and length_of, while grid_on supplies points_on
 * with the interior of spline faces. The comparisons, same_surface, same_axis and circle_about,
 * share one pair of tolerances for distance and direction.
 */
#include "platform/vek/ops/recognise/detail/faceGraph.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/vek/geometry/curves.h"
#include "platform/vek/geometry/surfaces.h"
#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/containment.h"
#include "platform/vek/ops/convexity.h"
#include "platform/vek/ops/loopClass.h"

namespace VEK::ops::recognise::detail {
namespace {

// The direction has to be of unit length for the cross product to be a distance: from the z axis,
// the point (3, 4, 7) gives 5.
double distance_to_line(const position& point, const axis_line& line) {
    return cross(point - line.root, line.direction).len();
}

/// Gauss-Legendre nodes and weights on [-1, 1].
constexpr std::array<double, 4> kNodes{0.1834346424956498, 0.5255324099163290, 0.7966664774136267,
                                       0.9602898564975363};
// Only the positive half of the symmetric eight-node rule is held. Each weight serves its node and
// the mirror image, so these four add up to 1 and both sides together to 2, the length of [-1, 1].
constexpr std::array<double, 4> kWeights{0.3626837833783620, 0.3137066458778873, 0.2223810344533745,
                                         0.1012285362903763};

}  // namespace

// A seam, with `face` on both of its sides, gives an empty list. An edge where more than two faces
// meet gives each of the others once, in the order of the coedges.
std::vector<FACE*> faces_across(const EDGE* edge, const FACE* face) {
    std::vector<FACE*> faces;
    for (COEDGE* coedge : edge->coedges()) {
        FACE* other = coedge->face();
        if (other && other != face && std::ranges::count(faces, other) == 0) faces.push_back(other);
    }
    return faces;
}

LOOP* loop_holding(const FACE* face, const EDGE* edge) {
    for (LOOP* loop : face->loops()) {
        for (COEDGE* coedge : loop->coedges()) {
            if (coedge->edge() == edge) return loop;
        }
    }
    return nullptr;
}

// Null counts as not inner, so the result of loop_holding can be passed straight in.
bool is_inner(const LOOP* loop) { return loop && classify(loop) == loop_class::kHole; }

// `count` must be at least 2, since the step divides by count - 1. The points are even in the
// curve's parameter, not in length: with 9 of them, i = 4 falls at 4/8, the middle of the range.
// Callers must also accept a single point, from an edge without a curve.
std::vector<position> samples_of(const EDGE* edge, int count) {
    const curve* equation = edge->equation();
    if (!equation) return {edge->start()->coords()};
    const interval range = edge->curve_range();
    std::vector<position> points;
    for (int i = 0; i < count; ++i)
        points.push_back(equation->evaluate(range.interpolate(i / double(count - 1))));
    return points;
}

// Ends shared by neighbouring edges come up more than once, which does no harm to a check made
// point by point but would skew a mean.
std::optional<std::vector<position>> points_on(const FACE* face) {
    std::vector<position> points;
    for (const EDGE* edge : edges_of(face))
        std::ranges::copy(samples_of(edge, 17), std::back_inserter(points));
    position inner;
    // A failed search for an inner point ends as nullopt for the whole face, not as a shorter
    // list.
    if (!brief_call([&] { inner = inner_point_of(face); }).ok()) return std::nullopt;
    points.push_back(inner);
    if (face->equation() && face->equation()->as<spline>()) {
        // Eight steps each way make 9 by 9 nodes; those off the face come back empty and are
        // passed over.
        for (const auto& row : grid_on(face, 8, 8)) {
            for (const std::optional<Node>& node : row) {
                if (node) points.push_back(node->at);
            }
        }
    }
    return points;
}

// The face must have a surface, as it is dereferenced at once. `rows` and `columns` count steps,
// not nodes, so the result has rows + 1 by columns + 1 entries, and both must be above zero.
std::vector<std::vector<std::optional<Node>>> grid_on(const FACE* face, int rows, int columns, bool on_face) {
    const surface& equation = *face->equation();
    const par_box range = equation.param_range();
    std::vector<std::vector<std::optional<Node>>> grid;
    if (!range.u_range().bounded() || !range.v_range().bounded()) return grid;
    for (int i = 0; i <= rows; ++i) {
        std::vector<std::optional<Node>>& row = grid.emplace_back();
        for (int j = 0; j <= columns; ++j) {
            const par_pos uv{range.u_range().interpolate(i / double(rows)),
                             range.v_range().interpolate(j / double(columns))};
            const position p = equation.evaluate(uv);
            if (on_face && containment_of(p, face) != point_containment::kInside) {
                // An empty entry holds the place, so that the index in a row still tells the
                // column.
                row.emplace_back();
                continue;
            }
            // At the node's own parameters: looking the point up on the surface again costs far more.
            const unit_vector normal = equation.evaluate_normal(uv);
            row.push_back(Node{p, face->reversed() ? unit_vector(-normal) : normal});
        }
    }
    return grid;
}

// The surface's own normal is turned round on a reversed face, as in grid_on; here the point is
// first looked up on the surface, so it need not come with parameters.
unit_vector normal_of(const FACE* face, const position& point) {
    const unit_vector normal = face->equation()->point_normal(point);
    return face->reversed() ? unit_vector(-normal) : normal;
}

// Sums 16 chords, so a curved edge comes out slightly short: a full circle of radius 1 gives about
// 6.243 instead of 6.283. An edge without a curve has one sample and length 0.
double length_of(const EDGE* edge) {
    const std::vector<position> points = samples_of(edge, 17);
    double length = 0;
    for (std::size_t i = 1; i < points.size(); ++i) length += distance(points[i - 1], points[i]);
    return length;
}

// Works in two stages, because closing in alone could settle in the wrong dip of a curve that has
// several: coarse samples choose the dip, then a golden-section search refines it. The direction
// need not be a unit vector, but the result scales with its length.
double least_along(const EDGE* edge, const vector& direction) {
    const curve* equation = edge->equation();
    if (!equation) return dot(edge->start()->coords().as_vector(), direction);
    const interval range = edge->curve_range();
    const auto level = [&](double t) { return dot(equation->evaluate(t).as_vector(), direction); };
    // The least of the samples, then closer in on it between its neighbours.
    constexpr int kSamples = 32;
    int best = 0;
    for (int i = 1; i <= kSamples; ++i) {
        if (level(range.interpolate(i / double(kSamples))) <
            level(range.interpolate(best / double(kSamples))))
            best = i;
    }
    // The bracket is clamped at the ends of the range, so a best sample of 0 is refined between
    // samples 0 and 1 only.
    double a = range.interpolate(std::max(best - 1, 0) / double(kSamples));
    double b = range.interpolate(std::min(best + 1, kSamples) / double(kSamples));
    const double golden = (std::sqrt(5.0) - 1) / 2;
    // Each step keeps about 0.618 of the bracket, so 60 steps shrink it by a factor of some 3e-13.
    for (int step = 0; step < 60; ++step) {
        const double c = b - golden * (b - a), d = a + golden * (b - a);
        if (level(c) < level(d))
            b = d;
        else
            a = c;
    }
    // The best sample stays in the running since the search only approaches the end of a range: a
    // least value right at an end is then returned as evaluated there.
    return std::min(level((a + b) / 2), level(range.interpolate(best / double(kSamples))));
}

bool same_surface(const FACE* a, const FACE* b) {
    if (a->geometry() == b->geometry()) return true;
    const surface* s = a->equation();
    const surface* t = b->equation();
    if (!s || !t || s->get_type() != t->get_type()) return false;
    // Opposite normals pass too, so faces that look opposite ways on one plane count as the same
    // surface. The offset between the planes is measured along p's normal.
    if (const plane* p = s->as<plane>()) {
        const plane* q = t->as<plane>();
        return biparallel(p->normal(), q->normal(), kParallel) &&
               std::abs(dot(q->root_point() - p->root_point(), p->normal())) < kSamePlace;
    }
    if (const cone* p = s->as<cone>()) {
        const cone* q = t->as<cone>();
        // The tests for a circular section come first because is_revolved is dereferenced right
        // after them.
        if (!p->circular() || !q->circular() || !same_axis(*p->is_revolved(), *q->is_revolved()))
            return false;
        const position at = q->evaluate(q->param_range().mid());
        return s->test_point_tol(at, kSamePlace);
    }
    if (const sphere* p = s->as<sphere>()) {
        const sphere* q = t->as<sphere>();
        return distance(p->centre(), q->centre()) < kSamePlace &&
               std::abs(p->radius() - q->radius()) < kSamePlace;
    }
    // A shared axis leaves the place along it open, so the centres are compared as well as both
    // radii.
    if (const torus* p = s->as<torus>()) {
        const torus* q = t->as<torus>();
        return same_axis(*p->is_revolved(), *q->is_revolved()) &&
               distance(p->centre(), q->centre()) < kSamePlace &&
               std::abs(p->major_radius() - q->major_radius()) < kSamePlace &&
               std::abs(p->minor_radius() - q->minor_radius()) < kSamePlace;
    }
    // Other kinds of surface, splines among them, match only through the shared geometry tested at
    // the top.
    return false;
}

// The directions may be opposite and the roots anywhere along the line: roots 10 apart on one axis
// still match, since only the distance square to it is measured.
bool same_axis(const axis_line& a, const axis_line& b) {
    return biparallel(a.direction, b.direction, kParallel) && distance_to_line(b.root, a) < kSamePlace;
}

// An arc qualifies as well as a full circle; a caller that needs a closed one must check that
// itself.
std::optional<AxialCircle> circle_about(const EDGE* edge, const axis_line& axis) {
    const curve* equation = edge->equation();
    const ellipse* circle = equation ? equation->as<ellipse>() : nullptr;
    if (!circle || !circle->circular() || !biparallel(circle->normal(), axis.direction, kParallel) ||
        distance_to_line(circle->centre(), axis) > kSamePlace) {
        return std::nullopt;
    }
    // The height is signed: with the root at z = 2 and the axis along +z, a centre at z = 5 gives
    // 3, and one at z = 0 gives -2.
    return AxialCircle{dot(circle->centre() - axis.root, axis.direction), circle->major_axis().len()};
}

double enclosed_area(const LOOP* loop, const unit_vector& direction) {
    // Green's theorem in a frame square to the direction, edge by edge, each as the loop runs along it.
    const vector u = any_perpendicular(direction);
    const vector v = cross(direction, u);
    double twice = 0;
    for (const COEDGE* coedge : loop->coedges()) {
        const EDGE* edge = coedge->edge();
        const curve* equation = edge->equation();
        // An edge without a curve is a point and adds nothing to the integral.
        if (!equation) continue;
        const interval range = edge->curve_range();
        double sense = 1;
        // The curve's parameter may run against the loop, and an edge taken the wrong way would
        // subtract its share. On an open edge, the curve end nearer to the coedge's start tells
        // which way it runs.
        if (edge->start() != edge->end()) {
            const position first = coedge->start()->coords();
            sense = distance(first, equation->evaluate(range.low())) <=
                            distance(first, equation->evaluate(range.high()))
                        ? 1
                        : -1;
        } else if (coedge->reversed() != edge->reversed()) {
            // A closed edge starts and ends at one vertex, so distances say nothing and the two
            // sense flags decide instead.
            sense = -1;
        }
        constexpr int kSpans = 32;
        for (int span = 0; span < kSpans; ++span) {
            const double a = range.interpolate(span / double(kSpans));
            const double b = range.interpolate((span + 1) / double(kSpans));
            for (std::size_t i = 0; i < kNodes.size(); ++i) {
                for (const double side : {-1.0, 1.0}) {
                    // Maps a node from [-1, 1] into the span: its middle, plus or minus the node
                    // times half the span's width.
                    const double t = (a + b) / 2 + side * kNodes[i] * (b - a) / 2;
                    const vector p = equation->evaluate(t).as_vector();
                    const vector d = equation->derivative(t);
                    // The integrand is the cross product of position and derivative, which adds up
                    // to twice the area. For a circle of radius 2 about the origin it is 4
                    // throughout, giving 8 pi over the turn and 4 pi once halved.
                    twice +=
                        sense * kWeights[i] * (b - a) / 2 * (dot(p, u) * dot(d, v) - dot(p, v) * dot(d, u));
                }
            }
        }
    }
    // The sign only tells which way the loop runs about the direction, so it is dropped once the
    // edges are summed.
    return std::abs(twice) / 2;
}

// A loop without coedges passes, as all_of holds for an empty range.
bool all_edges(const LOOP* loop, edge_convexity convexity) {
    return std::ranges::all_of(
        loop->coedges(), [&](const COEDGE* coedge) { return convexity_of(coedge->edge()) == convexity; });
}

}  // namespace VEK::ops::recognise::detail
