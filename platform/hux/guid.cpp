#include "platform/hux/guid.h"

#include <random>

void HuxGUID::Randomize() {
    std::random_device entropy;
    for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(entropy());
    // The version and variant bits of a random UUID.
    bytes[7] = (bytes[7] & 0x0F) | 0x40;
    bytes[8] = (bytes[8] & 0x3F) | 0x80;
}

void HuxGUID::GetName(wchar_t (&name)[kNameCapacity]) const {
    constexpr std::wstring_view kBase32 = L"ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";
    constexpr int kBitsPerDigit = 5;

    wchar_t* next = name;
    unsigned pending = 0;
    int pending_bits = 0;
    for (const std::uint8_t byte : bytes) {
        pending |= unsigned{byte} << pending_bits;
        for (pending_bits += 8; pending_bits >= kBitsPerDigit; pending_bits -= kBitsPerDigit) {
            *next++ = kBase32[pending % kBase32.size()];
            pending >>= kBitsPerDigit;
        }
    }
    *next++ = kBase32[pending];
    *next = L'\0';
}
