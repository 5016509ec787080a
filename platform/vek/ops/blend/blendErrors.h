#pragma once

#include "platform/vek/math/outcome.h"

// Beside these, blends fail with `kBlendTooLarge` and `kNoRollingBall`.
namespace VEK::error {
/// A radius, width, stop or setback that is not a usable length.
inline constexpr error_code kBadBlendSize = 12005;
/// The edge is not between exactly two faces.
inline constexpr error_code kBlendEdgeNotManifold = 12003;
/// The faces meet tangentially, or change between convex and concave, along the edge.
inline constexpr error_code kBlendEdgeNotSharp = 12022;
/// The edges do not form one smooth chain.
inline constexpr error_code kBlendChainNotSmooth = 12042;
/// The blend could not be ended on, or joined to, the faces around it.
inline constexpr error_code kBlendNotAttached = 12002;
/// The blends that meet at a vertex could not be joined.
inline constexpr error_code kBlendCornerFailed = 12000;
/// The face is no blend, or its supports do not meet once it is gone.
inline constexpr error_code kBlendNotRemovable = 12020;
/// None of the entities has a blend attribute.
inline constexpr error_code kNothingToBlend = 12021;
/// A support of a blend between faces is empty, or holds what is no face of the body.
inline constexpr error_code kBadBlendSupport = 13026;
}  // namespace VEK::error
