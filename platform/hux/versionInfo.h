#pragma once

#include <compare>
#include <cstdint>
#include <string>

/// A release of the host software.
class HuxVersionInfo {
public:
    constexpr HuxVersionInfo(std::int32_t major_release, std::int32_t minor_release)
        : major_(major_release), minor_(minor_release) {}

    /// The running host's release. Its build and its shipped release are one here, so both answers are alike.
    static HuxVersionInfo Software(bool /*of_build*/);

    constexpr std::int32_t MajorRelease() const { return major_; }
    constexpr std::int32_t MinorRelease() const { return minor_; }
    /// As in "232.0".
    std::wstring VersionInfoLabel() const;

    constexpr auto operator<=>(const HuxVersionInfo&) const = default;

private:
    std::int32_t major_;
    std::int32_t minor_;
};
