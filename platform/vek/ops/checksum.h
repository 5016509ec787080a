#pragma once

#include <cstdint>

#include "platform/vek/model/fwd.h"

namespace VEK::ops {

/// A hash of a body's topology and of its geometry where it lies in space, rounded to `resabs`. It does not
/// depend on attributes, on the order of the entities or on where closed edges start.
/// Fails with `error::kBadArgument` or `error::kFaceWithoutSurface`.
std::uint64_t checksum_of(const BODY* body);

}  // namespace VEK::ops
