/*
 * Sorts boxes into a binary tree, so that searches can drop whole groups of them at once. The
 * nodes lie in one array, each parent directly before its first subtree. A search over two trees
 * keeps a queue of node pairs, takes the one with the lowest bound, and splits it until two leaves
 * meet; what the visitor returns then tightens the limit for the rest.
 */
#include "platform/vek/ops/clash/boxTree.h"

#include <algorithm>
#include <numeric>
#include <queue>
#include <tuple>

#include "platform/vek/model/interrupt.h"

namespace VEK::ops::clash {

BoxTree::BoxTree(std::span<const box> boxes) {
    std::vector<std::size_t> numbers(boxes.size());
    std::iota(numbers.begin(), numbers.end(), 0);
    if (!numbers.empty()) build(boxes, numbers);
}

void BoxTree::build(std::span<const box> boxes, std::span<std::size_t> numbers) {
    box bounds, centres;
    for (const std::size_t number : numbers) {
        bounds |= boxes[number];
        centres |= boxes[number].mid();
    }
    const std::size_t self = nodes_.size(), half = numbers.size() / 2;
    // The index of an inner node is provisional until its first subtree is built. Three boxes give
    // the root 0, its first child 1 as a leaf, its second child 2, and the leaves 3 and 4 below
    // that.
    nodes_.push_back({bounds, numbers.front(), numbers.size() == 1});
    if (numbers.size() == 1) return;

    const int axis = std::ranges::max({0, 1, 2}, {}, [&](int k) { return centres[k].length(); });
    // Splitting by count and not by position leaves neither half empty, so the recursion ends even
    // if all the centres coincide.
    std::ranges::nth_element(numbers, numbers.begin() + half, {},
                             [&](std::size_t n) { return boxes[n][axis].mid(); });
    build(boxes, numbers.first(half));
    // Reached through its number, since the recursive call may have reallocated `nodes_`.
    nodes_[self].index = nodes_.size();
    build(boxes, numbers.subspan(half));
}

void BoxTree::search(const BoxTree& other, double limit, const LowerBound& lower_bound,
                     const Visit& visit) const {
    if (nodes_.empty() || other.nodes_.empty()) return;
    // Among equal bounds the deepest pair comes first, so that a search for any hit gets to the leaves at
    // once.
    using Pair = std::tuple<double, int, std::size_t, std::size_t>;
    std::priority_queue<Pair, std::vector<Pair>, std::greater<>> open;
    const auto consider = [&](int height, std::size_t a, std::size_t b) {
        if (const double bound = lower_bound(nodes_[a], other.nodes_[b]); bound < limit)
            open.emplace(bound, height, a, b);
    };
    consider(0, 0, 0);
    while (!open.empty() && std::get<0>(open.top()) < limit) {
        const auto [bound, height, a, b] = open.top();
        open.pop();
        const Node &own = nodes_[a], &foreign = other.nodes_[b];
        if (own.is_leaf && foreign.is_leaf) {
            poll_interrupt();
            // With a limit of 5, a visit that returns 2 ends the search if the next pair has a
            // bound of 2.5. A visitor can stop it outright by returning a limit that no bound is
            // below.
            limit = visit(own.index, foreign.index);
        } else if (foreign.is_leaf ||
                   (!own.is_leaf && own.bounds.diagonal().len_sq() > foreign.bounds.diagonal().len_sq())) {
            // Splitting the larger box shrinks the pair faster; a leaf cannot be split, so then
            // the other node is.
            for (const std::size_t child : {a + 1, own.index}) consider(height - 1, child, b);
        } else {
            for (const std::size_t child : {b + 1, foreign.index}) consider(height - 1, a, child);
        }
    }
}

std::vector<std::size_t> BoxTree::select(const std::function<bool(const box&)>& accepts) const {
    // The one element, if there is any, is 0: the index of the root.
    std::vector<std::size_t> selected, open(nodes_.empty() ? 0 : 1);
    while (!open.empty()) {
        const std::size_t index = open.back();
        const Node& node = nodes_[index];
        open.pop_back();
        if (!accepts(node.bounds)) continue;
        if (node.is_leaf)
            selected.push_back(node.index);
        else
            open.insert(open.end(), {node.index, index + 1});
    }
    return selected;
}

double distance_between(const box& a, const box& b) {
    // Zero where the intervals overlap. For 0 to 1 and 3 to 4 it is max(0, -4, 2) = 2; gaps of 3,
    // 4 and 0 along the axes make a distance of 5.
    const auto along = [&](int k) {
        return std::max({0.0, a[k].low() - b[k].high(), b[k].low() - a[k].high()});
    };
    return vector(along(0), along(1), along(2)).len();
}

}  // namespace VEK::ops::clash
