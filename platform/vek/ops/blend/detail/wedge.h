#pragma once

#include <vector>

#include "platform/vek/ops/blend/detail/track.h"

// The wedge of a blend is the space between the blend and the faces that it replaces. The body's faces, the
// blend's own and the extensions of the faces in its way cut space into cells; the cells of a convex wedge
// turn into air, and those of a concave one into material.
namespace VEK::ops::blend {

/// A face that closes the wedges where blends end.
struct Closure {
    TopoDS_Face face;
    /// The tracks on whose ends it lies.
    std::vector<std::size_t> tracks;
    /// The vertex that a vertex blend replaces; null for the flat end of a blend, which has no orientation
    /// yet.
    TopoDS_Vertex corner;
};

/// Tracks, trimmed or run out at their ends, with what joins them.
struct Wedges {
    std::vector<Track> tracks;
    std::vector<Closure> closures;
    /// The vertices and edges at which blends meet, and which lie in a wedge without being abreast of a
    /// track: whether each is convex.
    engine::ShapeMap<bool> swallowed;
    /// Tracks that meet only in an end section, or in one of the `mitres`.
    std::vector<std::pair<std::size_t, std::size_t>> flush;
    std::vector<TopoDS_Edge> mitres;
};

/// Cuts the convex wedges from the solids of the terrain and adds the concave ones. The result is checked,
/// and lists its faces by track.
BlendResult apply_wedges(const Terrain& terrain, const Wedges& wedges, const BlendOptions& options);

}  // namespace VEK::ops::blend
