#pragma once

#include <optional>
#include <vector>

#include "platform/vek/ops/clash/placedModel.h"

// How two placed models lie to each other. All of this belongs inside the guard.
namespace VEK::ops::clash {

struct ElementPair {
    const Element* first;
    const Element* second;
};

/// At most `most` of the pairs of elements that come within `resabs` of each other.
std::vector<ElementPair> meetings(const PlacedModel& first, const PlacedModel& second,
                                  std::size_t most = SIZE_MAX);

/// Whether some connected part of one, unless it meets the other's elements, lies in the other's material.
bool has_part_inside(const PlacedModel& first, const PlacedModel& second);

struct Approach {
    ElementPair elements;
    Gap gap;
};

/// The nearest points of the elements, whatever material those enclose; none beyond `reach`.
std::optional<Approach> closest_approach_of(const PlacedModel& first, const PlacedModel& second,
                                            double reach);

enum class Depth { kApart, kContact, kOverlap, kEnclosed };

struct Interference {
    Depth depth;
    /// The meetings that are more than a contact.
    std::vector<ElementPair> deep;
};

/// They overlap where one enters the other's material, or passes through one of its faces.
Interference interference_of(const PlacedModel& first, const PlacedModel& second);

}  // namespace VEK::ops::clash
