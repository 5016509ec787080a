#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <string_view>

/// A 16-byte identifier, held in the order in which it is stored. The default is nil, all zero.
struct HuxGUID {
    /// The characters that `GetName` may write, the terminator included.
    static constexpr std::size_t kNameCapacity = 28;

    constexpr HuxGUID() = default;

    /// From the stored bytes as 32 hexadecimal digits; any other text does not compile.
    consteval explicit HuxGUID(std::string_view hex) {
        if (hex.size() != 2 * bytes.size()) throw "a GUID has 32 digits";
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<std::uint8_t>(Digit(hex[2 * i]) << 4 | Digit(hex[2 * i + 1]));
    }

    constexpr bool IsNil() const { return *this == HuxGUID(); }

    /// Becomes a fresh random identifier, never nil.
    void Randomize();

    /// Writes a terminated name of letters and digits, different for every identifier.
    void GetName(wchar_t (&name)[kNameCapacity]) const;

    constexpr auto operator<=>(const HuxGUID&) const = default;

    std::array<std::uint8_t, 16> bytes{};

private:
    static consteval int Digit(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        throw "not a hexadecimal digit";
    }
};
