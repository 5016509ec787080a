#pragma once

#include <vector>

#include "platform/vek/ops/local/tweak.h"

// The incoming and side faces are copied, and may look either way.
namespace VEK::ops::local {

/// Puts the faces of `incoming` in place of `outgoing`, whose neighbours are extended or trimmed to meet
/// them. Incoming faces on one surface stand for all of it, and the outgoing faces live on there. Faces on
/// several must reach across the neighbours.
engine::Result replace_faces(const Subject& subject, const std::vector<TopoDS_Face>& outgoing,
                             const TopoDS_Shape& incoming);

/// Raises or sinks the part of `outgoing` that `sides` surround to `cap`; the rest of them stays. Fails with
/// `error::kNotFound` where the faces enclose nothing. Unless `fixed`, sides that fall short are extended.
engine::Result replace_within(const TopoDS_Shape& solids, const std::vector<TopoDS_Face>& outgoing,
                              const TopoDS_Shape& cap, const TopoDS_Shape& sides, bool fixed);

}  // namespace VEK::ops::local
