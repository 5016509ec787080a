#pragma once

#include <map>
#include <vector>

#include "platform/vek/math/vector.h"
#include "platform/vek/model/fwd.h"

// A developable sheet between two planar profiles. Each ruling joins points of the profiles whose tangents
// are parallel, so that the sheet bends without stretching: two coaxial circles give a cone, a straight edge
// facing a point gives a flat triangle, and a corner fans a cone from its vertex over the part of the other
// profile whose tangents it turns through. Where two flat faces meet at an angle, as facets of a press-braked
// region or the sides of two corners, a cylindrical bend of the control's radius joins them. The profiles are
// straight and circular edges, each in a plane of its own; they stay as they are, and may turn back where
// both do so together. Each tangent is keyed, and rulings join points of equal keys: in parallel planes the
// key is the tangent's direction, and press braked, the arcs so matched are cut into facets of equal turn. In
// planes that are not parallel, each ruling joins points whose tangent lines meet the line common to both
// planes at one point, so that one plane touches the sheet all along it: between closed profiles, the plane
// that has both on one side, round their hull. Such profiles keep to one side of that line. Die formed, two
// arcs rule a fitted spline there, a corner fans an exact cone over an arc, and a straight side lies flat;
// press braked, the regions are those of the die-formed sheet, the arcs of each are cut into the chords of
// its facets, and each chord lies flat with a corner of the other profile.
namespace VEK::ops {

/// A profile that is no chain of straight and circular edges in one plane of its own, or profiles of bodies
/// with different pending transforms.
inline constexpr int kDevLoftBadProfile = 109000;
/// The profiles' planes are one plane; or they are not parallel, and a profile reaches the line common to
/// both planes, the profiles turn back at different places or turn to opposite sides of a ruling's plane,
/// closed ones have no such rulings once round both, or the ends of a ruling move to opposite sides of it.
inline constexpr int kDevLoftPlanes = 109002;
/// One profile is closed and the other open, or open ones do not start and end facing the same ways.
inline constexpr int kDevLoftMismatch = 109003;
/// A facet control of a mode other than 0 to 2, a value that is not positive, or a negative radius.
inline constexpr int kDevLoftBadControl = 109005;
/// In parallel planes, a profile turns both ways where the other does not (or a closed one more than once
/// round), so that rulings of parallel tangents would cross.
inline constexpr int kDevLoftInflection = 109009;
/// The sheet that the rulings make is not sound.
inline constexpr int kDevLoftUnsound = 109010;
/// A bend between two flat faces that is wider than the faces it joins, or a radius where corners of both
/// profiles meet beside a curved face, where no cylinder fits.
inline constexpr int kDevLoftBendRadius = 109012;

/// How a press-braked region is cut into flat facets.
struct DevLoftControl {
    /// Of the bends between flat faces that meet at an angle; 0 leaves sharp edges.
    double radius = 0;
    /// Facets per region; above 0 it overrides the mode.
    int count = 0;
    /// 0: `value` is the largest chord height, 1: the largest facet angle in degrees, 2: the largest width.
    int mode = 1;
    double value = 360;
};

struct DevLoftRequest {
    const WIRE* first = nullptr;
    const WIRE* second = nullptr;
    bool press_brake = false;
    DevLoftControl control;
    /// By region index, in place of `control`.
    std::map<int, DevLoftControl> region_controls;
    /// By region index: the radii of its bends, in order.
    std::map<int, std::vector<double>> bend_radii;
};

/// A piece of a profile coedge, as fractions of its edge's parameter range.
struct DevLoftPiece {
    COEDGE* coedge = nullptr;
    double start = 0;
    double end = 0;
};

struct DevLoftSpan {
    std::vector<DevLoftPiece> pieces;
    bool faceted = false;
};

struct DevLoftFace {
    FACE* face = nullptr;
    /// The face's edge on each profile's plane, or its vertex there.
    ENTITY* first = nullptr;
    ENTITY* second = nullptr;
    /// The face's edges along the ruling where a closed sheet is cut open, so that it can be laid flat; null
    /// elsewhere and for open profiles.
    ENTITY* notches[2] = {nullptr, nullptr};
    /// Negative for a flat face; 0 for a face that bends.
    double value = -1;
};

/// The faces between a smooth stretch (or a corner) of each profile. A corner against a corner, which is one
/// ruling and no face, is no region.
struct DevLoftRegion {
    DevLoftSpan first;
    DevLoftSpan second;
    std::vector<DevLoftFace> faces;
};

struct DevLoftProfiles {
    position first_point;
    unit_vector first_normal;
    position second_point;
    unit_vector second_normal;
    /// False where the second profile runs against the first, and is followed backwards.
    bool same_sense = true;
    int region_count = 0;
};

/// Reads and matches the profiles, changing nothing. Fails with the numbers above, or `error::kNullInput`.
DevLoftProfiles check_dev_loft(const DevLoftRequest& request);

/// A new double-sided sheet in the default stream, with its regions; the faces of each region in the order of
/// the profiles. Between closed profiles it is cut open along the ruling that starts nearest the first
/// profile's start: the two sides are edges of their own that share their vertices. Call it inside
/// `api_call`. Fails with the numbers above, or `error::kNullInput`.
BODY* dev_loft(const DevLoftRequest& request, std::vector<DevLoftRegion>& regions);

}  // namespace VEK::ops
