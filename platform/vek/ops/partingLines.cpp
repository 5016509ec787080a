/*
 * Collects the lines on a body at which its faces turn away from a direction of view. Silhouettes
 * inside faces come first, then stretches of edges whose sides are seen differently. Silhouettes
 * are found in the common space, while edges are judged in the body's own and moved afterwards.
 * All the curves become new edges, each recorded with its origin, and are joined into unbranched
 * wires, the widest first.
 */
#include "platform/vek/ops/partingLines.h"

#include <algorithm>

#include "platform/vek/engine/conversion.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/math/bisection.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/model/evaluate.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/containment.h"
#include "platform/vek/ops/primitives.h"
#include "platform/vek/ops/silhouette.h"
#include "platform/vek/ops/wires.h"

namespace VEK::ops {
namespace {

/// Below this cosine a face is seen edge-on.
constexpr double kEdgeOn = 1e-6;
// The fraction of a range at which one point is tested on behalf of the whole: on a range from 2
// to 4 that is 2.8642.
constexpr double kOffCentre = 0.4321;
constexpr int kSamplesPerArc = 16;

enum class Facing { kAway, kEdgeOn, kTowards };

/// Works in the body's own space.
class Viewer {
public:
    explicit Viewer(const unit_vector& direction) : direction_(direction) {}

    /// The parameters of an edge's curve that divide it into stretches along which no face turns away.
    std::vector<double> turning_points(const EDGE* edge) const {
        const curve& path = *edge->equation();
        const interval range = edge->curve_range();
        const std::vector<double> breaks = path.breaks(range);
        std::vector<double> found{range.low(), range.high()};
        for (const FACE* face : faces_of(edge)) {
            const auto rise = [&](double t) { return cosine(face, path.evaluate(t)); };
            std::optional<double> last;
            for (std::size_t arc = 1; arc < breaks.size(); ++arc) {
                for (int i = 0; i <= kSamplesPerArc; ++i) {
                    const double t = std::lerp(breaks[arc - 1], breaks[arc], double(i) / kSamplesPerArc);
                    // Values near zero have no reliable sign, so they are skipped and the last
                    // clear one is kept, also from one arc to the next. With 0.3, 0 and -0.2 the
                    // root is sought between the first and the third; with 0.3, 0 and 0.2 there is
                    // none.
                    if (std::abs(rise(t)) < kEdgeOn) continue;
                    if (last && rise(*last) * rise(t) < 0) found.push_back(root(rise, *last, t));
                    last = t;
                }
            }
        }
        std::ranges::sort(found);
        // Measures along the curve, not straight across, so the two ends of a closed edge stay
        // apart. An edge shorter than the limit keeps one point and so has no stretch.
        const auto alike = [&](double a, double b) { return path.length(a, b) < 10 * resabs; };
        found.erase(std::unique(found.begin(), found.end(), alike), found.end());
        return found;
    }

    /// How the face of `coedge` is seen just beside it.
    Facing facing(const COEDGE* coedge, double t) const {
        const EDGE& edge = *coedge->edge();
        const FACE* face = coedge->face();
        const position point = edge.equation()->evaluate(t);
        double rise = cosine(face, point);
        // A fillet that runs smoothly into a wall is edge-on at their common edge, though not
        // beside it. The point therefore moves into the face by a thousandth of the diagonal of
        // its box, 0.05 for a diagonal of 50. A flat wall stays edge-on.
        if (std::abs(rise) < kEdgeOn) {
            const unit_vector tangent = edge.equation()->evaluate_tangent(t);
            // The face lies to the left of its coedge as seen against the normal. Equal flags mean
            // that the coedge follows the curve, otherwise the tangent has to be turned.
            const vector inwards =
                cross(normal_at(face, point), coedge->reversed() == edge.reversed() ? tangent : -tangent);
            const double step = 1e-3 * engine::from_engine(engine::bounds_of(face)).diagonal().len();
            rise = cosine(face, point + inwards * step);
        }
        // The direction points away from the viewer, so a normal against it, with a negative
        // cosine, faces the viewer.
        return std::abs(rise) < kEdgeOn ? Facing::kEdgeOn : rise < 0 ? Facing::kTowards : Facing::kAway;
    }

private:
    double cosine(const FACE* face, const position& point) const {
        return dot(normal_at(face, point), direction_);
    }

    template <class Function>
    static double root(const Function& function, double low, double high) {
        // The function must have different signs at the two ends. 48 halvings leave 2^-48 of the
        // stretch, about 3.6e-15 for a length of 1.
        const bool low_is_negative = function(low) < 0;
        const auto has_sign_of_low = [&](double t) { return (function(t) < 0) == low_is_negative; };
        return bisect({low, high}, /*halvings=*/48, has_sign_of_low).middle();
    }

    unit_vector direction_;
};

double apparent_width(const BODY* line, const unit_vector& direction) {
    const unit_vector across = any_perpendicular(direction);
    const vector up = cross(direction, across);
    // Flattens the sampled points onto two axes across the view. A line that spans 3 by 4 there
    // has a width of 5.
    box shadow;
    for (const EDGE* edge : edges_of(line)) {
        for (const position& point : edge->equation()->sample(edge->curve_range()))
            shadow |= position(dot(point.as_vector(), across), dot(point.as_vector(), up), 0);
    }
    return shadow.diagonal().len();
}

}  // namespace

PartingLines parting_lines(const BODY* body, const unit_vector& direction) {
    require_alive(body);
    require(direction.len() > 0);
    const transf placement = body->transform(), back = placement.inverse();
    PartingLines result;
    std::vector<EDGE*> edges;
    const auto add = [&](const curve& path, const interval& range, ENTITY* origin, bool fixed) {
        edges.push_back(edge_on(path, range));
        result.origins[edges.back()] = {origin, fixed};
    };

    const View view{transf(), position(0, 0, 0), position(0, 0, 0) + direction, false};
    for (FACE* face : faces_of(body)) {
        if (face->sides() == Sides::kDoubleInside) continue;
        for (const std::unique_ptr<curve>& path : silhouettes_of(face, view)) {
            const interval range = path->param_range();
            // The path is in the common space, but the face is tested in the body's own.
            const position inner = path->evaluate(range.interpolate(kOffCentre)) * back;
            // One that runs along an edge is found with the edges.
            if (containment_of(inner, face) != point_containment::kOnBoundary) add(*path, range, face, true);
        }
    }

    const Viewer viewer(normalise(direction * back));
    for (EDGE* edge : edges_of(body)) {
        std::vector<const COEDGE*> sides;
        std::ranges::copy_if(edge->coedges(), std::back_inserter(sides), [](const COEDGE* coedge) {
            return coedge->face() && coedge->face()->sides() != Sides::kDoubleInside;
        });
        // An edge with a face on one side only, such as the rim of an open sheet, gives no line.
        if (!edge->equation() || sides.size() < 2) continue;
        const std::vector<double> stops = viewer.turning_points(edge);
        for (std::size_t i = 1; i < stops.size(); ++i) {
            const interval range(stops[i - 1], stops[i]);
            const auto any = [&](Facing wanted) {
                return std::ranges::any_of(sides, [&](const COEDGE* side) {
                    return viewer.facing(side, range.interpolate(kOffCentre)) == wanted;
                });
            };
            // Seen from above, a box gives its top rim: the top faces the viewer and the walls are
            // edge-on, so the lines are added with fixed false. At the bottom rim no face is
            // towards the viewer, and nothing is added.
            if (!any(Facing::kTowards) || !(any(Facing::kAway) || any(Facing::kEdgeOn))) continue;
            const std::unique_ptr<curve> path = edge->equation()->make_copy();
            // The range counts in the edge's own parameter, so the copy is cut before it is moved,
            // and its range is read again afterwards.
            path->limit(range);
            *path *= placement;
            add(*path, path->param_range(), edge, any(Facing::kAway));
        }
    }
    if (edges.empty()) return result;

    result.lines = unbranched_wire_bodies(edges, resfit);
    // Lines of equal width keep their order, as the sort is stable.
    std::ranges::stable_sort(result.lines, std::greater(),
                             [&](const BODY* line) { return apparent_width(line, direction); });
    return result;
}

}  // namespace VEK::ops
