#pragma once

#include <compare>
#include <cstdint>

/// The host's number of a feature of a part.
struct NMxFeatureId {
    std::uint32_t value = 0;

    constexpr auto operator<=>(const NMxFeatureId&) const = default;
};
