#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <TopoDS_Edge.hxx>
#include <gp_Ax1.hxx>
#include <gp_Trsf.hxx>

#include "platform/vek/ops/functionFit.h"

namespace VEK::ops::sweep {

/// Where the profile is at one moment: offset in its plane by `draft`, then mapped.
struct Pose {
    gp_Mat linear{1, 0, 0, 0, 1, 0, 0, 0, 1};
    gp_XYZ shift;
    double draft = 0;
    /// The way that the profile faces. Where it jumps from one leg to the next, the sweep is mitred.
    gp_Dir heading;
    /// On a path: the part of its length that lies between the home and here.
    double travelled = 0;

    static Pose of(const gp_Trsf& map) { return {map.VectorialPart(), map.TranslationPart()}; }
    gp_Pnt operator()(const gp_Pnt& point) const { return linear * point.XYZ() + shift; }
    /// This pose of something that `first` has moved already.
    Pose after(const gp_Trsf& first) const;
    /// None where the profile changes its shape or size.
    std::optional<gp_Trsf> rigid() const;
    /// The image of a plane.
    gp_Ax1 map_plane(const gp_Ax1& normal) const;
};

/// A smooth stretch of a motion, from 0 to 1. Mitres look a little beyond both ends.
struct Leg {
    std::function<Pose(double)> pose;
    Breaks breaks;
    /// The edge of the path that it follows, if any.
    TopoDS_Edge source;
};

/// A place along a path or motion.
struct Station {
    std::size_t leg = 0;
    double at = 0;
};

struct Motion {
    std::vector<Leg> legs;
    bool closed = false;
    /// Where the profile is in its own place.
    Station home;
    /// A translation or a turn, under which a plane profile cannot come back to where it has been.
    bool elementary = false;

    gp_Vec velocity_at_home(const gp_Pnt& point) const;
};

Motion translation(const gp_Vec& by);
/// With `steps` above 0, points move along that many chords instead of arcs. `draft_rate` is the offset for
/// each radian.
/// Fails with `error::kSelfIntersectingSweep` or `error::kSweepDoesNotClose`.
Motion rotation(const gp_Ax1& axis, double angle, int steps = 0, double draft_rate = 0);

}  // namespace VEK::ops::sweep
