#pragma once

#include <span>
#include <vector>

#include <gp_Pnt.hxx>
#include <gp_Pnt2d.hxx>

// Tests for self-intersection on sampled sweeps. The engine's own test takes seconds on a few spline faces.
namespace VEK::ops::sweep {

/// One profile edge between two stations: its samples at the first and at the second.
struct Ribbon {
    std::vector<gp_Pnt> from;
    std::vector<gp_Pnt> to;
};
/// All the profile's edges between two stations.
using Strip = std::vector<Ribbon>;

/// Whether two strips that are no neighbours pass through each other. Touching is not passing through.
bool strips_cross(std::span<const Strip> strips, bool closed);

/// Whether the ribbon turns inside out across its width.
bool folds(const Ribbon& ribbon);

using Polyline = std::vector<gp_Pnt2d>;

/// Whether two segments, of one polyline or of two, pass through each other.
bool polylines_cross(std::span<const Polyline> polylines);

bool encloses(const Polyline& polygon, const gp_Pnt2d& point);

}  // namespace VEK::ops::sweep
