#pragma once

#include <span>

#include "platform/vek/engine/provenance.h"

// The two ways to take blend faces off. Each runs inside a guard, and fails unless it has a checked result.
namespace VEK::ops::blend {

struct OldBlendFace {
    TopoDS_Face face;
    bool convex;
    double size;  ///< The largest.
};

/// Extends the faces round the blends, none of which rests on another, and gives their wedges back.
engine::Result unblend_by_wedges(const TopoDS_Shape& shape, std::span<const OldBlendFace> blends);

engine::Result unblend_by_engine(const TopoDS_Shape& shape, std::span<const OldBlendFace> blends);

}  // namespace VEK::ops::blend
