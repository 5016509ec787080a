#pragma once

#include <memory>
#include <vector>

#include "platform/vek/geometry/curve.h"
#include "platform/vek/math/transf.h"
#include "platform/vek/model/fwd.h"

namespace VEK::ops {

struct View {
    /// Moves the face, after its body's pending transform, into the space in which it is seen.
    transf placement;
    position eye;
    position target;
    bool perspective;
};

/// The limited curves along which the lines of sight touch `face`, in the space of the view. A face that is
/// seen edge-on everywhere has none.
/// Fails with `error::kBadArgument`, `error::kFaceWithoutSurface`, `error::kFailed`, `error::kNullInput`,
/// `error::kUnsupported` or `error::kWrongEntityType`.
std::vector<std::unique_ptr<curve>> silhouettes_of(const FACE* face, const View& view);

}  // namespace VEK::ops
