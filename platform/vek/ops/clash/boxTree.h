#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <vector>

#include "platform/vek/math/box.h"

namespace VEK::ops::clash {

/// A binary tree over numbered boxes.
class BoxTree {
public:
    struct Node {
        box bounds;
        /// The number of a leaf's box, or else the index of the second child. The first follows its parent.
        std::size_t index;
        bool is_leaf;
    };

    /// No pair of leaves below two nodes can score lower than this.
    using LowerBound = std::function<double(const Node&, const Node&)>;
    /// Takes the numbers of two leaves, and returns the score that later pairs must be below.
    using Visit = std::function<double(std::size_t, std::size_t)>;

    BoxTree() = default;
    explicit BoxTree(std::span<const box> boxes);

    /// Visits the pairs of a leaf of this tree and one of `other` that may score below `limit`, the most
    /// promising first.
    void search(const BoxTree& other, double limit, const LowerBound& lower_bound, const Visit& visit) const;
    /// The leaves that `accepts`, which must also accept every box round them.
    std::vector<std::size_t> select(const std::function<bool(const box&)>& accepts) const;

private:
    void build(std::span<const box> boxes, std::span<std::size_t> numbers);

    std::vector<Node> nodes_;
};

double distance_between(const box& a, const box& b);

}  // namespace VEK::ops::clash
