/*
 * How far one model can slide or turn before it touches another is found by searching their box
 * trees for the earliest contact. Boxes give a quick amount that is surely free; pairs of elements
 * that remain are advanced step by step until their gap is all but closed. The best amount so far
 * limits both the search and each later pair. The same `Travel` gives the motion for the steps and
 * the box that a moving thing sweeps.
 */
#include "platform/vek/ops/clash/travel.h"

#include <limits>

#include <BRepBuilderAPI_MakeFace.hxx>

#include "platform/vek/engine/conversion.h"
#include "platform/vek/engine/shapeMaps.h"
#include "platform/vek/math/outcome.h"

namespace VEK::ops::clash {
namespace {

constexpr double kNever = std::numeric_limits<double>::infinity();
constexpr double kTurn = 2 * std::numbers::pi;
/// The gap at which a travel ends; the instances then count as touching.
constexpr double kArrival = resabs / 4;
constexpr int kMostSteps = 20000;

/// The ranges of a box along the axis of a turn, and away from it.
struct Ring {
    interval height;
    interval radius;

    // Heights and the largest radius occur at corners, but the smallest radius may not. For a box
    // from -1 to 1 each way about the axis, the corners are all at about 1.41.
    Ring(const box& bounds, const Travel& turn) {
        const auto radius_of = [&](const position& p) {
            return cross(p - *turn.pivot, turn.direction).len();
        };
        for (const position& corner : bounds.corners()) {
            height |= dot(corner - *turn.pivot, turn.direction);
            radius |= radius_of(corner);
        }
        // No point is farther from the middle than half the diagonal, which bounds the smallest
        // radius from below. In the case above it brings the range down to 0.
        radius |= std::max(0.0, radius_of(bounds.mid()) - bounds.diagonal().len() / 2);
    }
};

/// No point of the box moves faster.
double speed_of(const box& bounds, const Travel& travel) {
    // A slide is measured in length, so its speed is 1. In a turn by radians, a point at radius 5
    // moves 5 for each unit.
    return travel.pivot ? Ring(bounds, travel).radius.high() : 1;
}

/// The boxes are apart for at least so long.
double free_travel(const box& mover, const box& obstacle, const Travel& travel) {
    const box wide = obstacle.widened(resabs);
    if (travel.pivot) {
        const Ring moving(mover, travel), fixed(wide, travel);
        // Turning changes neither the height nor the radius of a point, so where these ranges are
        // apart no angle brings the boxes together.
        if ((moving.height & fixed.height).empty() || (moving.radius & fixed.radius).empty()) return kNever;
        // The divisor is kept above zero for a box that lies on the axis.
        return distance_between(mover, wide) / std::max(moving.radius.high(), resabs);
    }
    double enters = 0, leaves = kNever;
    for (int k = 0; k < 3; ++k) {
        // Along each axis the boxes overlap for one stretch of the travel, and they meet only
        // while all three stretches do. A mover from 0 to 1 and an obstacle from 5 to 6 overlap
        // between 4 and 6.
        const double near = wide[k].low() - mover[k].high(), far = wide[k].high() - mover[k].low();
        // Without motion along this axis the ranges overlap throughout or not at all, and there is
        // nothing to divide by.
        if (travel.direction[k] == 0) {
            if (near > 0 || far < 0) return kNever;
            continue;
        }
        const interval overlap(near / travel.direction[k], far / travel.direction[k]);
        enters = std::max(enters, overlap.low());
        leaves = std::min(leaves, overlap.high());
    }
    // An obstacle that lies behind leaves before 0, and so is never met.
    return enters <= leaves ? enters : kNever;
}

std::optional<gp_Ax1> axis_of(const BRepAdaptor_Surface& surface) {
    switch (surface.GetType()) {
        case GeomAbs_Cylinder:
            return surface.Cylinder().Axis();
        case GeomAbs_Cone:
            return surface.Cone().Axis();
        case GeomAbs_Sphere:
            return surface.Sphere().Position().Axis();
        case GeomAbs_Torus:
            return surface.Torus().Axis();
        default:
            return {};
    }
}

/// Where the travel moves the surface of a face within itself, as that of a shaft: a face that holds it at
/// any travel up to `most`, either way.
std::optional<TopoDS_Face> track_of(const TopoDS_Face& face, const Travel& travel, double most) {
    const BRepAdaptor_Surface surface(face);
    const std::optional<gp_Ax1> axis = axis_of(surface);
    if (!axis || !biparallel(engine::from_engine(axis->Direction()), travel.direction)) return {};
    const double low = surface.FirstVParameter(), high = surface.LastVParameter();
    const Handle(Geom_Surface) geometry = BRep_Tool::Surface(face);
    if (travel.pivot) {
        // In a turn the surface must share the axis of the travel, not just its direction.
        if (!cross(engine::from_engine(axis->Location()) - *travel.pivot, travel.direction).is_zero(kArrival))
            return {};
        // The full circle covers the face at whatever angle it has reached.
        return BRepBuilderAPI_MakeFace(geometry, 0, kTurn, low, high, resabs).Face();
    }
    if (surface.GetType() != GeomAbs_Cylinder) return {};
    // Of these surfaces only a cylinder slides along itself. A face from 0 to 10 with `most` at 5
    // becomes one from -5 to 15; both ways are needed because the obstacle, seen from the mover,
    // goes backwards.
    return BRepBuilderAPI_MakeFace(surface.Cylinder(), surface.FirstUParameter(), surface.LastUParameter(),
                                   low - most, high + most)
        .Face();
}

bool runs_clear_of(const Element& runner, const Element& other, const Travel& travel, double most) {
    const std::vector<TopoDS_Face> faces =
        runner.entity() ? engine::faces_in(runner.shape()) : std::vector<TopoDS_Face>();
    // The test for faces comes first, as `all_of` would hold for an empty list and let triangles
    // and edges through.
    return !faces.empty() && std::ranges::all_of(faces, [&](const TopoDS_Face& face) {
        const std::optional<TopoDS_Face> track = track_of(face, travel, most);
        return track && !gap_between(*track, other.shape()).is_closed();
    });
}

/// Advances by steps that cannot close the gap. Where a plane parts the two, only the speed across that plane
/// counts, which makes the steps long at a shallow angle and the arrival quick.
double free_travel(const Element& mover, const Element& obstacle, const Travel& travel, double most) {
    // A shaft in its bore keeps the same narrow gap all along, which would take a great many tiny
    // steps. Either of the two may be the one that runs within its own surface.
    if (runs_clear_of(mover, obstacle, travel, most) || runs_clear_of(obstacle, mover, travel, most))
        return most;
    const double speed = speed_of(mover.bounds(), travel);
    double amount = 0;
    for (int step = 0; amount < most; ++step) {
        require(step < kMostSteps, error::kUnsupported);
        const transf motion = travel.after(amount);
        const Gap gap = gap_between_uncrossed(mover.moved(motion), obstacle);
        if (gap.length() <= kArrival) return amount;
        const unit_vector across(gap.second - gap.first);
        // `farthest` knows the mover only where it started, so the direction is taken back by the
        // inverse and the point found is brought forward. The result is negative if no plane
        // square to `across` parts the two.
        const double clearance =
            dot(obstacle.farthest(-across) - mover.farthest(across * motion.inverse()) * motion, across);
        // In a turn, a point's velocity is square to the axis, so only that share of `across` can
        // bring the plane nearer.
        const double closing =
            travel.pivot ? speed * cross(across, travel.direction).len() : dot(across, travel.direction);
        // With a plane between them and no motion towards it, the two never meet.
        if (clearance > kArrival && closing <= 0) break;
        // Neither step can close the gap, so the longer one is taken. With a gap and clearance of
        // 1 and a closing speed of 0.1, a slide goes on by 10 instead of 1.
        amount += std::max(gap.length() / speed, closing > 0 ? clearance / closing : 0);
    }
    return most;
}

}  // namespace

transf Travel::after(double amount) const {
    return pivot ? rotate_transf(amount, direction, *pivot) : translate_transf(direction * amount);
}

box Travel::swept(const box& bounds, double amount) const {
    // A box that slides stays within the box around its start and end.
    if (bounds.empty() || !pivot) return bounds | bounds * after(amount);
    const Ring ring(bounds, *this);
    // The stretch of axis beside the box, widened by its largest radius, holds it at every angle,
    // so `amount` plays no part.
    return box(*pivot + direction * ring.height.low(), *pivot + direction * ring.height.high())
        .widened(ring.radius.high());
}

double free_travel(const PlacedModel& mover, const PlacedModel& obstacle, const Travel& travel, double most) {
    // After a full turn the mover is back where it began and can meet nothing new.
    const double searched = travel.pivot ? std::min(most, kTurn) : most;
    double best = searched;
    mover.tree().search(
        obstacle.tree(), best,
        [&](const BoxTree::Node& a, const BoxTree::Node& b) {
            return free_travel(a.bounds, b.bounds, travel);
        },
        [&](std::size_t a, std::size_t b) {
            // A pair is followed only as far as the best so far, so the result never grows.
            return best = free_travel(mover.elements()[a], obstacle.elements()[b], travel, best);
        });
    // Nothing was met within the part searched, so all of `most` is free, even beyond one full
    // turn.
    return best < searched ? best : most;
}

}  // namespace VEK::ops::clash
