#pragma once

#include <vector>

#include "platform/vek/engine/gather.h"
#include "platform/vek/model/fwd.h"
#include "platform/vek/ops/edgeChain.h"

// Faces over closed loops of edges. Without a surface, loops in one plane get planar faces, in which inner
// loops are holes, and any other loop gets a smooth spline face. A face's outer loop runs counter-clockwise
// about its normal.
namespace VEK::ops {

enum class CoverKind { Any, PlanarOnly };

/// Covers the closed wires of `body` with single-sided faces, which it returns. `on` may be null. Fails where
/// there is no closed wire.
/// Fails with `error::kBadArgument`, `error::kInvalidResult`, `error::kNullInput`, `error::kUnsupported` or
/// `error::kWrongEntityType`.
std::vector<FACE*> cover_wires(BODY* body, const surface* on, CoverKind kind = CoverKind::Any);

/// Covers the open boundaries of the sheets of `body`, and returns the new faces.
/// Fails with `error::kBadArgument`, `error::kInvalidResult`, `error::kNullInput`, `error::kUnsupported` or
/// `error::kWrongEntityType`.
std::vector<FACE*> cover_open_boundaries(BODY* body, const surface* on);

/// Loops that are covered together, on a given surface or on any.
struct Opening {
    std::vector<EdgeChain> loops;
    const surface* on = nullptr;
};

/// `shape` together with faces over `openings`, whose loops are made of its edges and run as the new faces
/// need them. The faces are generated from those edges. `shape` stays as it is.
/// Fails with `error::kBadArgument`, `error::kInvalidResult`, `error::kNullInput`, `error::kUnsupported` or
/// `error::kWrongEntityType`.
engine::Result with_covers(const TopoDS_Shape& shape, const std::vector<Opening>& openings);

/// Sorts loops of edges of the graph by the one surface on which the faces round them lie, if there is one.
/// `is_round` picks those among the faces at an edge.
std::vector<Opening> openings_of(const std::vector<EdgeChain>& loops, const engine::EntityIndex& index,
                                 const std::function<bool(const FACE*)>& is_round);

/// The closed chains of the edges that bound just one face of `shape`, each running against its faces.
std::vector<EdgeChain> open_boundaries_of(const TopoDS_Shape& shape);

}  // namespace VEK::ops
