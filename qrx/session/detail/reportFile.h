#pragma once

#include <array>
#include <charconv>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/vek/io/file.h"

namespace qrx::detail {

using ReportFile = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

/// Null when the file cannot be opened.
inline ReportFile open_report(const char* path, const char* mode) {
    return {path ? vek_fopen(path, mode) : nullptr, vek_fclose};
}

/// As printf's "%.*f" in the C locale.
inline std::string fixed_text(double value, int decimals) {
    constexpr std::size_t kLongestDouble = 330;
    std::array<char, kLongestDouble> text;
    return {
        text.data(),
        std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, decimals).ptr};
}

}  // namespace qrx::detail
