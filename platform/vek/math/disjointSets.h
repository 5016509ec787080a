#pragma once

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <vector>

namespace VEK {

/// The numbers below some count, in sets that can be joined. A set is named by its least member.
class DisjointSets {
public:
    explicit DisjointSets(std::size_t count) : parents_(count) {
        std::iota(parents_.begin(), parents_.end(), 0);
    }

    std::size_t find(std::size_t member) {
        while (parents_[member] != member) member = parents_[member] = parents_[parents_[member]];
        return member;
    }

    void join(std::size_t a, std::size_t b) {
        const auto [low, high] = std::minmax({find(a), find(b)});
        parents_[high] = low;
    }

    /// The members of each set, ascending, and the sets by their least members.
    std::vector<std::vector<std::size_t>> groups() {
        std::vector<std::vector<std::size_t>> sets(parents_.size());
        for (std::size_t member = 0; member < parents_.size(); ++member) sets[find(member)].push_back(member);
        std::erase_if(sets, [](const std::vector<std::size_t>& set) { return set.empty(); });
        return sets;
    }

private:
    std::vector<std::size_t> parents_;
};

}  // namespace VEK
