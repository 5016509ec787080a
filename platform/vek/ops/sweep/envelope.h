#pragma once

#include "platform/vek/engine/provenance.h"
#include "platform/vek/ops/sweep/motion.h"

namespace VEK::ops::sweep {

/// What the solid `tool` passes through along `leg`, which starts with the tool in its place, where the
/// grazing curves wander over it. Fails with `error::kGrazingCurvesChange` unless they stay on the same faces
/// and edges.
engine::Result skinned_envelope(const TopoDS_Shape& tool, const Leg& leg);

}  // namespace VEK::ops::sweep
