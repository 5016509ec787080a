#pragma once

#include <variant>
#include <vector>

#include "platform/vek/math/vector.h"
#include "platform/vek/model/fwd.h"

// A profile is a wire body, a sheet body, or a lump, wire, face or edge. It is swept from where it lies, and
// its body becomes the result: its faces are the start caps, and its edges and vertices stay. What a part of
// a larger body sweeps is united with that body, and a free entity sweeps a new one. Each function returns
// the body.
namespace VEK::ops {

struct SweepOptions {
    /// Faces, and closed wires in a plane, sweep solids. Clear, they sweep only their boundaries.
    bool solid = true;
    /// Of sheets. Their normal points out of a closed profile, and along tangent x travel on an open one.
    bool double_sided = true;
    /// Widens a plane profile as it travels, and offsets an open one towards its sheet's normal.
    double draft_angle = 0;
    /// Fail where the result would fold or run into itself.
    bool check_crossings = true;
};

/// Fails with `error::kBadArgument`, `error::kBadSweepPath`, `error::kDraftNeedsPlanarProfile`,
/// `error::kInvalidResult`, `error::kNullInput`, `error::kProfileAlongPath`, `error::kSelfIntersectingSweep`,
/// `error::kUnsupported`, `error::kWrongEntityType`, 18001 or 18008.
BODY* extrude(ENTITY* profile, const vector& by, const SweepOptions& options);

/// `angle` is at most a full turn either way. With `steps` above 0 the arcs become that many chords. A draft
/// grows with the way that the profile's centre travels.
/// Fails with `error::kBadArgument`, `error::kBadSweepPath`, `error::kDraftNeedsPlanarProfile`,
/// `error::kInvalidResult`, `error::kNullInput`, `error::kProfileAlongPath`, `error::kSelfIntersectingSweep`,
/// `error::kUnsupported`, `error::kWrongEntityType`, 18001 or 18008.
BODY* revolve(ENTITY* profile, const position& axis_point, const vector& axis, double angle, int steps,
              const SweepOptions& options);

// How a profile turns as it follows a path.
namespace attitude {

/// A direction, and the place on the path nearest to `where`.
struct Keyframe {
    position where;
    vector direction;
};

/// With the tangent, and about it only by an even `twist` and from each keyframe's direction to the next.
struct Perpendicular {
    double twist = 0;
    std::vector<Keyframe> keyframes;
};
/// Not at all.
struct Rigid {};
/// Only about `normal`, with the tangent as it is seen along that.
struct PlaneNormal {
    vector normal;
};
/// With the tangent and with the normal of the nearest of `faces`.
struct SurfaceNormal {
    std::vector<const FACE*> faces;
};
/// With the tangent and with the way to the point of `rail` that lies square to it. The profile is scaled by
/// that point's distance: in x along that way, and in y across it.
struct TwoRail {
    const ENTITY* rail = nullptr;
    bool scale_x = true;
    bool scale_y = true;
};

}  // namespace attitude

using Attitude = std::variant<attitude::Perpendicular, attitude::Rigid, attitude::PlaneNormal,
                              attitude::SurfaceNormal, attitude::TwoRail>;

/// `path` is an edge or one unbranched wire, and stays. The profile starts where the path passes through its
/// plane, or else at the nearer end, and is swept from there to both ends. Corners are mitred.
/// Fails with `error::kBadArgument`, `error::kBadSweepPath`, `error::kDeletedEntity`,
/// `error::kDraftNeedsPlanarProfile`, `error::kInvalidResult`, `error::kNullInput`,
/// `error::kProfileAlongPath`, `error::kSelfIntersectingSweep`, `error::kSweepDoesNotClose`,
/// `error::kSweepGuideLost`, `error::kUnsupported`, `error::kWrongEntityType`, 18001 or 18008.
BODY* sweep_along(ENTITY* profile, const ENTITY* path, const Attitude& attitude, const SweepOptions& options);

}  // namespace VEK::ops
