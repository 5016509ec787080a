#pragma once

#include <span>

#include "platform/vek/model/fwd.h"

namespace VEK::ops {

/// Removes faces of one body, and closes the gaps by extending the faces around them. A void or a lump of
/// which every face is named just goes. Fails where the neighbours do not meet, and on an open sheet where
/// they would have to be intersected.
/// Fails with `error::kBadArgument`, `error::kFailed`, `error::kInvalidResult`, `error::kNullInput`,
/// `error::kUnsupported` or `error::kWrongEntityType`.
void remove_and_heal(std::span<FACE* const> faces);

}  // namespace VEK::ops
