#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// A path of node ids through the host's occurrences, held by value.
class DVKxPassiveOccPath {
public:
    DVKxPassiveOccPath() = default;
    explicit DVKxPassiveOccPath(std::vector<std::uint32_t> ids) : ids_(std::move(ids)) {}

    const std::vector<std::uint32_t>& Ids() const { return ids_; }
    /// The ids from the root, as in "2/5/9".
    std::wstring Text() const;

private:
    std::vector<std::uint32_t> ids_;
};
