#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <gp_Pnt.hxx>

namespace VEK::ops::local {

/// One of the vertices into which a vertex falls apart.
struct Corner {
    /// The faces that meet in it, by their rising position round the old vertex.
    std::vector<int> sectors;
    gp_Pnt point;
    double gap = 0;
    /// How unlikely the corner is.
    double cost = 0;
};

/// The fewest and then cheapest corners, joined by new edges, that stand for a vertex of `count` faces.
/// `corner_of` answers for faces that have a point in common. Empty where there is no way.
std::vector<Corner> split_vertex(
    int count, const std::function<std::optional<Corner>(const std::vector<int>&)>& corner_of);

}  // namespace VEK::ops::local
