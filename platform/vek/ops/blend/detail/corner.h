#pragma once

#include <span>

#include "platform/vek/ops/blend/detail/track.h"

namespace VEK::ops::blend {

/// One end of a track.
struct TrackEnd {
    Track* track;
    bool start;
    EdgeBlend::End wish;

    /// The distance along the guide that lies `depth` in from this end.
    double inside(double depth) const { return start ? depth : track->guide().length() - depth; }
};

/// Trims three or more blends of one convexity back from the vertex at which they meet, and returns the face
/// that joins them, oriented outwards.
TopoDS_Face make_corner(std::span<const TrackEnd> ends, const gp_Pnt& vertex);

/// The edge in which two straight blends that mirror each other cross, if they do.
std::optional<TopoDS_Edge> make_mitre(const TrackEnd& first, const TrackEnd& second);

/// A plane face that reaches across the wedge at `section`.
TopoDS_Face make_stop(const Section& section);

}  // namespace VEK::ops::blend
