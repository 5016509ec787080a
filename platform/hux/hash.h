#pragma once

#include <cstdint>
#include <functional>

/// Spreads `value` over 0 ... `n` - 1 by multiplication. Gives 0 for a `value` or an `n` of 0.
constexpr std::uint32_t HuxHashValue(std::uint64_t value, std::uint32_t n) {
    constexpr std::uint64_t kMultiplier = 0x9FB21C651E98DF25;
    return static_cast<std::uint32_t>(static_cast<__uint128_t>(value * kMultiplier) * n >> 64);
}

/// The hash of the hashed containers: a key's slot below `n`. It is the key's own static `Hash(key, n)` where
/// it has one, else `std::hash` spread by `HuxHashValue`.
template <class Key>
struct HuxHash {
    std::uint32_t operator()(const Key& key, std::uint32_t n) const {
        if constexpr (requires { Key::Hash(key, n); })
            return Key::Hash(key, n);
        else
            return HuxHashValue(std::hash<Key>()(key), n);
    }
};
