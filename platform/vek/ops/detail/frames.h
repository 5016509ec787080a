#pragma once

#include "platform/vek/engine/commit.h"
#include "platform/vek/engine/excerpt.h"

namespace VEK::ops {

/// The engine cannot split a plane that has no end. This gives such faces an outer boundary for the time of a
/// fuse. Use it inside a guard.
class Frames {
public:
    /// Frames the endless planar faces of `patch` well clear of `other`, and fails where that has no end
    /// either.
    Frames(engine::Patch& patch, const TopoDS_Shape& other);

    Frames(engine::Excerpt& excerpt, const TopoDS_Shape& other);

    /// `face` itself unless it is endless.
    TopoDS_Face framed(const TopoDS_Face& face) const;

    /// Takes the frames off the pieces that have them, which are then endless again, with holes. `provenance`
    /// leads from the framed faces to the pieces, and afterwards from the original ones.
    void remove(engine::Patch& pieces, engine::Provenance& provenance) const;

private:
    TopoDS_Face add_frame(const TopoDS_Face& face, const TopoDS_Shape& other);

    engine::Provenance m_framing;
    engine::ShapeSet m_edges;
};

}  // namespace VEK::ops
