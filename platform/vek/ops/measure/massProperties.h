#pragma once

#include "platform/vek/engine/moments.h"
#include "platform/vek/model/fwd.h"

// Moments are about the origin, at unit density, with the pending transform applied. An accuracy is relative;
// one coarser than `kDefaultAccuracy` would save next to nothing, and gives the same.
namespace VEK::ops {

using engine::Moments;

inline constexpr double kDefaultAccuracy = 1e-8;

/// Of the material that the closed shells in `entity` bound. Sheets have none, and a reversed solid's is
/// negative.
/// Fails with `error::kBadArgument`, `error::kFaceWithoutSurface` or `error::kUnsupported`.
Moments volume_moments(const ENTITY* entity, double accuracy = kDefaultAccuracy);

/// Of the faces in `entity`; a double-sided face counts once. Fails for an unbounded face.
/// Fails with `error::kBadArgument` or `error::kFaceWithoutSurface`.
Moments surface_moments(const ENTITY* entity, double accuracy = kDefaultAccuracy);

/// Of the edges in `entity`.
Moments length_moments(const ENTITY* entity);

}  // namespace VEK::ops
