#pragma once

#include <array>
#include <span>
#include <vector>

#include "platform/vek/math/vector.h"
#include "platform/vek/ops/flatten/pattern.h"

// The holes of a pattern, and how to close them for a while.
namespace VEK::ops::flatten {

/// The open sides of a pattern in closed runs, each in order with the material on its left. Runs that meet
/// another at a vertex are left out, for there a hole and the outline cannot be told apart.
std::vector<std::vector<int>> boundaries_of(const Pattern& pattern);

/// The runs of `boundaries` that are holes: all but the one that goes round the rest in the plane.
std::vector<std::vector<int>> holes_among(const Pattern& pattern, std::vector<std::vector<int>> boundaries);

/// Triangles across the polygon, as indices into it, each counter-clockwise as the polygon runs about its own
/// area vector. They have no vertices of their own. Empty where the polygon, seen along that vector, crosses
/// itself.
std::vector<std::array<int, 3>> triangles_across(std::span<const position> polygon);

}  // namespace VEK::ops::flatten
