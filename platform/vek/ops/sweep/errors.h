#pragma once

#include "platform/vek/math/outcome.h"

namespace VEK::error {

inline constexpr error_code kBadSweepProfile = 85000;
/// The profile lies along the way that it is to move, so that it sweeps no volume or no area.
inline constexpr error_code kProfileAlongPath = 85007;
/// The path is no single chain of edges, or doubles back on itself.
inline constexpr error_code kBadSweepPath = 85014;
inline constexpr error_code kDraftNeedsPlanarProfile = 85018;
/// The twist or draft keeps the sweep round a closed path from meeting its own start.
inline constexpr error_code kSweepDoesNotClose = 85021;
/// A rail, normal or direction does not fix the profile's attitude all along the path.
inline constexpr error_code kSweepGuideLost = 85022;
/// The curves along which a swept tool touches its envelope join, part or vanish on the way.
inline constexpr error_code kGrazingCurvesChange = 115065;

}  // namespace VEK::error
