/*
 * Searches for the axis along which a box or a cylinder round the entities has the least volume.
 * Hull answers farthest-point queries and keeps the points that it finds; an estimate judges an
 * axis cheaply by those points, while enclosing measures the hull itself and so adds to them. The
 * entities' own axes are tried first, then the best of these and of many spread axes are improved
 * by tilting. Because the known points grow on the way, the order of the steps affects the result.
 */
#include "platform/vek/ops/measure/boundingVolumes.h"

#include <algorithm>
#include <numbers>
#include <optional>
#include <utility>

#include "platform/vek/geometry/curves.h"
#include "platform/vek/geometry/surfaces.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/measure/planeBounds.h"

namespace VEK::ops {
namespace {

using std::numbers::pi;

constexpr int kProbes = 400;
constexpr int kSpreadAxes = 150;
constexpr std::size_t kMaxOwnAxes = 150;
/// So many of the best axes are improved.
constexpr std::size_t kFinalists = 6;
constexpr int kMaxRounds = 4;
constexpr double kFirstTilt = 0.1;
constexpr double kLastTilt = 1e-7;
constexpr int kTiltDirections = 12;
/// A volume must be smaller by this share to displace one found earlier, which has the plainer axis.
constexpr double kClearGain = 1e-9;

/// Direction `i` of `count` that are spread evenly over the sphere, from the north down.
unit_vector spread_direction(int i, int count) {
    // Equal bands of height hold equal areas of the sphere, and taking their middles keeps off the
    // poles: 4 directions lie at 0.75, 0.25, -0.25 and -0.75.
    const double height = 1 - (2.0 * i + 1) / count;
    const double angle = 2 * pi * i / std::numbers::phi;
    const double radius = std::sqrt(1 - height * height);
    return {radius * std::cos(angle), radius * std::sin(angle), height};
}

/// The convex hull of the entities: exactly, by its farthest points, and cheaply, by those found so far.
class Hull {
public:
    explicit Hull(std::span<const PlacedEntity> entities) {
        for (const PlacedEntity& placed : entities) {
            Extremes part(placed.entity, placed.placement);
            if (part.empty()) continue;
            parts_.push_back(std::move(part));
            add_axes(placed.entity, transform_of(placed.entity) * placed.placement);
        }
        require(!parts_.empty());
        // The world axes come after the entities' own, and one is left out where a parallel axis
        // is known already or the list is full.
        for (const unit_vector& axis : {z_axis, x_axis, y_axis}) add_axis(axis);
        // These queries are made for the points they leave behind, from which the estimates start.
        for (const unit_vector& axis : axes_) range_along(axis);
        for (int i = 0; i < kProbes; ++i) farthest(spread_direction(i, kProbes));
    }

    const std::vector<position>& points() const { return points_; }
    /// The normals, axes and straight edges of the entities.
    const std::vector<unit_vector>& own_axes() const { return axes_; }

    /// Also keeps the point.
    position farthest(const vector& direction) {
        position best = parts_.front().farthest(direction);
        for (std::size_t i = 1; i < parts_.size(); ++i) {
            if (const position point = parts_[i].farthest(direction); dot(point - best, direction) > 0)
                best = point;
        }
        // Duplicates are left out, because each estimate goes through the whole list.
        if (std::ranges::none_of(points_, [&](const position& known) { return is_equal(known, best); }))
            points_.push_back(best);
        return best;
    }

    interval range_along(const unit_vector& axis) {
        return {dot(farthest(-axis).as_vector(), axis), dot(farthest(axis).as_vector(), axis)};
    }

private:
    void add_axis(const unit_vector& axis) {
        // An axis and its opposite enclose the same volume, so one of them is enough.
        const auto is_same = [&](const unit_vector& known) { return biparallel(known, axis); };
        if (axes_.size() < kMaxOwnAxes && std::ranges::none_of(axes_, is_same)) axes_.push_back(axis);
    }

    void add_axes(const ENTITY* entity, const transf& placement) {
        for (const FACE* face : faces_of(entity)) {
            if (!face->equation()) continue;
            if (const auto* flat = face->equation()->as<plane>())
                add_axis(transform_normal(flat->normal(), placement));
            if (const auto* round = dynamic_cast<const axial_surface*>(face->equation()))
                add_axis(round->axis() * placement);
        }
        for (const EDGE* edge : edges_of(entity)) {
            if (!edge->equation()) continue;
            if (const auto* line = edge->equation()->as<straight>()) add_axis(line->direction() * placement);
            if (const auto* arc = edge->equation()->as<ellipse>())
                add_axis(transform_normal(arc->normal(), placement));
        }
    }

    std::vector<Extremes> parts_;
    std::vector<unit_vector> axes_;
    std::vector<position> points_;
};

/// Some points as seen along an axis.
struct View {
    // `up` is made from `right`, so the members must stay declared in this order.
    View(const std::vector<position>& points, const unit_vector& along)
        : axis(along), right(any_perpendicular(along)), up(cross(along, right)) {
        for (const position& point : points) {
            shadows.emplace_back(dot(point.as_vector(), right), dot(point.as_vector(), up));
            depth |= dot(point.as_vector(), axis);
        }
    }

    vector in_space(const par_vec& step) const { return right * step.du + up * step.dv; }

    unit_vector axis;
    unit_vector right;
    unit_vector up;
    std::vector<par_pos> shadows;
    interval depth;
};

/// Flat and straight things have no volume; with this, the smallest area or length still wins.
double padded(double length) { return length + resabs; }

struct BoxFit {
    using Shape = OrientedBox;

    // Only the known points count here, so the box that holds the whole hull may turn out larger.
    static double estimate(const View& view) {
        const BoundingRectangle rectangle = smallest_rectangle(view.shadows);
        return padded(rectangle.length) * padded(rectangle.width) * padded(view.depth.length());
    }
    static OrientedBox enclose(Hull& hull, const unit_vector& axis) {
        const View view(hull.points(), axis);
        // The side comes from the known points, but the three ranges below are measured on the
        // whole hull, so the box holds it even where another side would fit more tightly.
        const unit_vector x(view.in_space(smallest_rectangle(view.shadows).side));
        const unit_vector y(cross(axis, x));
        return {{hull.range_along(x), hull.range_along(y), hull.range_along(axis)},
                coordinate_transf({}, x, y)};
    }
    static double volume(const OrientedBox& shape) {
        const vector size = shape.extent.diagonal();
        return padded(size.x()) * padded(size.y()) * padded(size.z());
    }
};

struct CylinderFit {
    using Shape = BoundingCylinder;

    static double estimate(const View& view) {
        return volume({{}, {}, view.depth.length(), smallest_circle(view.shadows).radius});
    }
    static BoundingCylinder enclose(Hull& hull, const unit_vector& axis) {
        constexpr int kSpokes = 24;
        constexpr int kMaxSteps = 12;
        const View view(hull.points(), axis);
        // The centre has no part along the axis; the low end of the range supplies it when the
        // base is set.
        const position centre(view.in_space(smallest_circle(view.shadows).centre - par_pos()));
        // The point farthest along a spoke gives a new spoke, on which the hull reaches at least as far.
        double radius = 0;
        for (const vector& start : spokes(view, centre, kSpokes)) {
            vector spoke = start;
            // A zero spoke gives no direction. It occurs when the known points share one shadow,
            // or when the farthest point lies on the axis.
            for (int step = 0; step < kMaxSteps && !spoke.is_zero(); ++step) {
                const vector offset = hull.farthest(spoke) - centre;
                // Without its part along the axis, the offset is as long as the point's distance
                // from the axis.
                const vector before = std::exchange(spoke, offset - axis * dot(offset, axis));
                radius = std::max(radius, spoke.len());
                if (is_equal(spoke, before)) break;
            }
        }
        const interval range = hull.range_along(axis);
        return {centre + axis * range.low(), axis, range.length(), radius};
    }
    // The factor pi is left out, so this number serves only for comparison with others of its
    // kind.
    static double volume(const BoundingCylinder& shape) {
        return padded(shape.radius) * padded(shape.radius) * padded(shape.height);
    }

    /// Towards the farthest known point, and all round.
    static std::vector<vector> spokes(const View& view, const position& centre, int count) {
        const par_pos middle(dot(centre.as_vector(), view.right), dot(centre.as_vector(), view.up));
        const par_pos farthest =
            std::ranges::max(view.shadows, {}, [&](const par_pos& p) { return (p - middle).len(); });
        std::vector<vector> result{view.in_space(farthest - middle)};
        for (int i = 0; i < count; ++i)
            result.push_back(view.in_space({std::cos(2 * pi * i / count), std::sin(2 * pi * i / count)}));
        return result;
    }
};

/// Tilts the axis while that pays, in ever smaller steps. The directions turn from step to step, because the
/// volume has creases that a fixed set would not get along.
template <class Fit>
unit_vector improved(const std::vector<position>& points, unit_vector axis) {
    constexpr int kMaxTrials = 80;
    double least = Fit::estimate(View(points, axis));
    double tilt = kFirstTilt;
    // From 0.1, twenty trials without a gain halve the tilt to about 9.5e-8, which ends the loop
    // before the limit on trials does.
    for (int trial = 0; trial < kMaxTrials && tilt > kLastTilt; ++trial) {
        const View frame({}, axis);
        for (int i = 0; i < kTiltDirections; ++i) {
            // The twelve directions lie 30 degrees apart, and each trial turns them by about 18.5
            // degrees more.
            const double angle = 2 * pi * (i + trial / std::numbers::phi) / kTiltDirections;
            // Each candidate starts from the axis that the trial began with, not from the last
            // winner, so the best of the twelve is kept.
            const unit_vector next(frame.axis + frame.in_space({std::cos(angle), std::sin(angle)}) * tilt);
            // The relative margin keeps gains that are mere rounding from moving the axis and so
            // putting off the halving.
            if (const double volume = Fit::estimate(View(points, next)); volume < least * (1 - resmch)) {
                least = volume;
                axis = next;
            }
        }
        if (axis == frame.axis) tilt /= 2;
    }
    return axis;
}

template <class Fit>
typename Fit::Shape minimum(std::span<const PlacedEntity> entities) {
    Hull hull(entities);
    std::vector<std::pair<double, unit_vector>> ranking;
    const auto rank = [&](const unit_vector& axis) {
        ranking.emplace_back(Fit::estimate(View(hull.points(), axis)), axis);
    };
    const auto sort = [&] {
        // The sort is stable, so among equal estimates the axis ranked first stays first.
        std::ranges::stable_sort(ranking, {}, [](const auto& entry) { return entry.first; });
    };

    std::optional<typename Fit::Shape> best;
    // Enclosing adds the points that the estimate missed, so the next round is better informed.
    const auto offer = [&](const unit_vector& axis) {
        const double estimate = Fit::estimate(View(hull.points(), axis));
        if (best && estimate >= Fit::volume(*best) * (1 - kClearGain)) return true;
        const typename Fit::Shape shape = Fit::enclose(hull, axis);
        if (!best || Fit::volume(shape) < Fit::volume(*best) * (1 - kClearGain)) best = shape;
        return Fit::volume(shape) <= estimate * (1 + kClearGain);
    };

    for (const unit_vector& axis : hull.own_axes()) rank(axis);
    sort();
    for (std::size_t i = 0; i < std::min(kFinalists, ranking.size()); ++i) {
        for (int round = 0; round < kMaxRounds && !offer(ranking[i].second);) ++round;
    }
    // The first half of 300 directions covers the northern half of the sphere; the southern would
    // only add near opposites.
    for (int i = 0; i < kSpreadAxes; ++i) rank(spread_direction(i, 2 * kSpreadAxes));
    sort();
    // The own axes are still in the ranking with their first estimates, so they can be starting
    // points too. The spread axes alone make 150 entries, so six are there.
    for (std::size_t i = 0; i < kFinalists; ++i) {
        unit_vector axis = ranking[i].second;
        for (int round = 0; round < kMaxRounds; ++round) {
            // Points gained by a failed offer change the estimate, so the axis is improved again
            // from where it stood.
            axis = improved<Fit>(hull.points(), axis);
            if (offer(axis)) break;
        }
    }
    // The first offer finds no best yet and therefore encloses, so there is a value here.
    return *best;
}

}  // namespace

OrientedBox minimum_box(std::span<const PlacedEntity> entities) { return minimum<BoxFit>(entities); }

BoundingCylinder minimum_cylinder(std::span<const PlacedEntity> entities) {
    return minimum<CylinderFit>(entities);
}

}  // namespace VEK::ops
