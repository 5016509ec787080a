#pragma once

#include "platform/vek/model/fwd.h"

// What keeps a graph that is put together by hand in step with its geometry.
namespace VEK::ops {

/// A new coedge of `edge`, in no loop or wire.
COEDGE* coedge_on(EDGE* edge, bool reversed);

/// Makes a hand-made body ready for use: edges and vertices get the tolerances that their gaps need, and
/// faces and wires are grouped by what is connected. Fails unless every part has its geometry and is sound.
/// Fails with `error::kBadArgument`, `error::kEdgeWithoutCurve`, `error::kFaceWithoutSurface` or
/// `error::kInvalidResult`.
void finish_body(BODY* body, bool fit_tolerances, bool orient);

}  // namespace VEK::ops
