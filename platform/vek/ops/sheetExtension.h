#pragma once

#include <span>

#include "platform/vek/math/outcome.h"
#include "platform/vek/model/fwd.h"

namespace VEK::ops {

/// How the sides of an extension are closed.
enum class SideEdges {
    /// A neighbouring edge follows along its own curve where it can; elsewhere a new edge closes the side.
    kFollowWherePossible,
    /// Every neighbouring edge follows, or the extension fails with `kSideCannotFollow`.
    kFollow,
    /// New edges close every side that a neighbour does not share with another moving edge.
    kNew,
};

/// A face cannot be continued so far: it would cross itself, pass a pole, or leave a neighbour behind.
inline constexpr error_code kCannotExtend = 97060;
inline constexpr error_code kSideCannotFollow = 97061;

struct ExtendOptions {
    SideEdges sides = SideEdges::kFollowWherePossible;
    /// Joins the new sides where they meet others.
    bool merge_vertices = true;
};

/// Moves open edges of one body outwards by `distance`, measured along their faces' surfaces, which are
/// continued where they end. The faces and the edges keep their identity. A neighbouring edge follows along
/// its own curve; where it cannot, a new edge closes the side. Fails where a face would cross itself or pass
/// a pole.
/// Fails with `kCannotExtend`, `error::kBadArgument`, `error::kEdgeWithoutCurve`,
/// `error::kFaceWithoutSurface`, `error::kFailed`, `error::kInvalidResult`, `error::kNullInput`,
/// `error::kUnsupported` or `error::kWrongEntityType`, and with `kSideCannotFollow`.
void extend_edges(std::span<EDGE* const> edges, double distance, const ExtendOptions& options = {});

}  // namespace VEK::ops
