/*
 * Finds places on a path: where it meets a profile, where it comes nearest to a point, and where
 * it has to be cut. Nearly all of these searches express the place as the zero of a function along
 * a link, let `zeros_along` find the candidates, and choose among them with `nearest_of`. A place
 * is a `Station`, a link's index and a parameter from 0 to 1, and so it holds only as long as the
 * path's links stay as they are.
 */
#include "platform/vek/ops/sweep/path.h"

#include <algorithm>
#include <cmath>

#include "platform/vek/engine/gather.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/math/bisection.h"
#include "platform/vek/math/constants.h"
#include "platform/vek/model/entity.h"
#include "platform/vek/ops/sweep/errors.h"

namespace VEK::ops::sweep {
namespace {

/// A cut or a profile that is nearer than this to the end of a link is at that end.
constexpr double kSnap = resfit / 10;

gp_Pnt point_at(const EdgeChain& path, const Station& station) {
    return path.links[station.leg].point(station.at);
}

std::vector<Station> ends_of(const EdgeChain& path) { return {{0, 0}, {path.links.size() - 1, 1}}; }

// Parameter gap times speed estimates the distance to the nearer end: at 0.999 on a link with
// speed 10 it is 0.01. A snapped place is exactly 0 or 1, which lets `home_of` and `cut_near`
// compare with `==`.
Station snapped(const EdgeChain& path, Station station) {
    const double end = std::round(station.at);
    if (std::abs(end - station.at) * path.links[station.leg].derivative(station.at).Magnitude() < kSnap)
        station.at = end;
    return station;
}

std::vector<Station> feet_of(const gp_Pnt& point, const EdgeChain& path) {
    std::vector<Station> feet;
    for (std::size_t leg = 0; leg < path.links.size(); ++leg) {
        const ChainLink& link = path.links[leg];
        // Zero where the line from the path to `point` is square to the tangent. That holds at the
        // farthest places as well as the nearest, so callers still have to choose.
        const auto ahead = [&](double at) { return gp_Vec(link.point(at), point).Dot(link.tangent(at)); };
        for (double at : zeros_along(link, ahead)) feet.push_back({leg, at});
    }
    return feet;
}

/// The first of those that are nearest.
Station nearest_of(const std::vector<Station>& stations, const EdgeChain& path, const gp_Pnt& point) {
    Station best = stations.front();
    for (const Station& station : stations) {
        // A later station must win by more than `kSnap`, so among near ties the order of the list
        // decides. The list must not be empty.
        if (point_at(path, station).Distance(point) < point_at(path, best).Distance(point) - kSnap)
            best = station;
    }
    return best;
}

/// The squarest first, which decides between the two legs at a corner.
std::vector<Station> crossings_of(const gp_Pln& plane, const EdgeChain& path) {
    const gp_Dir normal = plane.Axis().Direction();
    const auto squareness = [&](const Station& at) {
        return std::abs(path.links[at.leg].tangent(at.at).Dot(normal));
    };
    std::vector<Station> crossings;
    for (std::size_t leg = 0; leg < path.links.size(); ++leg) {
        const ChainLink& link = path.links[leg];
        const auto height = [&](double at) { return gp_Vec(plane.Location(), link.point(at)).Dot(normal); };
        for (double at : zeros_along(link, height)) {
            // A squareness of 1 means that the path goes straight through the plane, and 0 that it
            // runs along it. Places where it only touches or lies in the plane are dropped.
            if (squareness({leg, at}) > resabs) crossings.push_back(snapped(path, {leg, at}));
        }
    }
    // Rounding puts nearly equal values on one step, and the stable sort then keeps them in path
    // order. `nearest_of` prefers the first of equally near stations, so this order settles the
    // choice at a corner.
    std::stable_sort(crossings.begin(), crossings.end(), [&](const Station& a, const Station& b) {
        return std::round(squareness(a) / resfit) > std::round(squareness(b) / resfit);
    });
    return crossings;
}

std::vector<Station> square_passes(const Profile& profile, const EdgeChain& path) {
    std::vector<Station> passes = feet_of(profile.centre, path);
    std::erase_if(passes, [&](const Station& station) {
        // A straight profile fixes no plane of its own, so a foot counts only if the plane square
        // to the path there holds the whole outline.
        const gp_Pln plane(point_at(path, station), path.links[station.leg].tangent(station.at));
        return std::any_of(profile.outline.begin(), profile.outline.end(),
                           [&](const gp_Pnt& point) { return plane.Distance(point) > resabs; });
    });
    return passes;
}

}  // namespace

EdgeChain path_of(const ENTITY* path) {
    require_alive(path);
    const TopoDS_Shape shape = engine::placed_shape_of(path);
    const std::vector<EdgeChain> chains =
        engine::guarded([&] { return chains_of(engine::edges_in(shape), EdgeSense::Free); });
    require(chains.size() == 1, error::kBadSweepPath);
    return chains[0];
}

bool returns_to_start(const EdgeChain& path) {
    return path.closed() || path.links.front().point(0).Distance(path.links.back().point(1)) < resabs;
}

// Samples the link evenly and bisects each step over which the sign changes. With samples -2, -1,
// 3 at 0, 0.5 and 1, the zero is sought between 0.5 and 1. A sample that is itself zero is taken
// as it is, and as `before` is then 0, the next step cannot report it again.
std::vector<double> zeros_along(const ChainLink& link, const std::function<double(double)>& function) {
    constexpr int kHalvings = 48;
    const int steps = link.steps(32);
    std::vector<double> zeros;
    const auto value_at = [&](int step) {
        const double value = function(1.0 * step / steps);
        return (step == 0 || step == steps) && std::abs(value) < resabs ? 0 : value;
    };
    double before = 0;
    for (int step = 0; step <= steps; ++step) {
        const double value = value_at(step);
        double high = 1.0 * step / steps;
        if (before * value < 0) {
            const auto keeps_sign = [&](double t) { return function(t) * before > 0; };
            high = bisect({(step - 1.0) / steps, high}, kHalvings, keeps_sign).failing;
        }
        if (value == 0 || before * value < 0) zeros.push_back(high);
        before = value;
    }
    return zeros;
}

Station nearest_station(const EdgeChain& path, const gp_Pnt& point) {
    std::vector<Station> stations = feet_of(point, path);
    // The nearest place may be a corner or an end, where no line to the point need be square to
    // the path, so the ends of the links compete too.
    for (std::size_t leg = 0; leg < path.links.size(); ++leg)
        stations.insert(stations.end(), {{leg, 0}, {leg, 1}});
    return snapped(path, nearest_of(stations, path, point));
}

Station nearest_end(const EdgeChain& path, const gp_Pnt& point) {
    return nearest_of(ends_of(path), path, point);
}

Station home_of(const Profile& profile, const EdgeChain& path) {
    const std::vector<Station> passes =
        profile.plane ? crossings_of(*profile.plane, path) : square_passes(profile, path);
    if (passes.empty()) return nearest_end(path, profile.centre);
    const Station nearest = nearest_of(passes, path, profile.centre);
    if (returns_to_start(path)) return nearest;

    // A coil passes its profile's plane twice a turn, and the profile need not be centred on its start.
    const double reach = point_at(path, nearest).Distance(profile.centre) + profile.radius;
    std::vector<Station> ends = ends_of(path);
    std::erase_if(ends, [&](const Station& end) {
        const auto same = [&](const Station& pass) { return pass.leg == end.leg && pass.at == end.at; };
        return std::none_of(passes.begin(), passes.end(), same) ||
               point_at(path, end).Distance(profile.centre) > reach;
    });
    return ends.empty() ? nearest : nearest_of(ends, path, profile.centre);
}

EdgeChain cut_near(EdgeChain path, std::span<const gp_Pnt> points) {
    for (const gp_Pnt& point : points) {
        // Looked up afresh for each point, because an earlier cut moves the indices of the links
        // behind it. A point that falls on an existing cut gives 0 or 1 and is skipped, so no
        // empty link arises.
        const auto [leg, at] = nearest_station(path, point);
        if (at == 0 || at == 1) continue;
        const ChainLink whole = path.links[leg];
        path.links[leg] = whole.part(0, at);
        path.links.insert(path.links.begin() + static_cast<std::ptrdiff_t>(leg) + 1, whole.part(at, 1));
    }
    return path;
}

}  // namespace VEK::ops::sweep
