#pragma once

#include <span>
#include <vector>

#include "platform/vek/ops/blend/detail/track.h"

namespace VEK::ops::blend {

/// A face of the body, grown to reach a blend.
struct Cap {
    TopoDS_Face face;  ///< Oriented as the body's face is, which it overlaps.
    TopoDS_Face extends;
};

/// A place on a face of the body, and how far round it the face is to reach.
struct CapAnchor {
    TopoDS_Face face;
    gp_Pnt2d uv;
    double length;
};

/// One cap for each surface.
std::vector<Cap> caps_at(const Terrain& terrain, std::span<const CapAnchor> anchors);

/// The caps that the tracks need: for each face that leaves a replaced strip on the side away from the blend,
/// as a wall does at a convex blend and a hole at a concave one. With `enclosed_too`, also for the features
/// that lie wholly in a strip.
std::vector<Cap> caps_for(const Terrain& terrain, std::span<const Track> tracks, bool enclosed_too);

}  // namespace VEK::ops::blend
