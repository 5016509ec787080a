/*
 * Sorts the space around a set of faces into regions and returns the boundary of each. Faces are
 * gathered by edge and ordered by angle around it, and the sides that look at each other across a
 * gap are joined in disjoint sets. Once all edges are done, each set is one space, and the faces
 * that part two spaces go into the shells of both.
 */
#include "platform/vek/ops/blend/detail/enclosures.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

#include <BRep_Tool.hxx>

#include "platform/vek/math/disjointSets.h"
#include "platform/vek/ops/blend/detail/adjacency.h"

namespace VEK::ops::blend {
namespace {

using engine::is_reversed;

constexpr double kTurn = 2 * std::numbers::pi;
/// Wings closer than this leave their edge in the same direction, as far as a fitted face can tell.
constexpr double kSameDirection = 10 * kSmoothAngle;
constexpr double kJustBeside = 1e-9;

/// The faces at one edge.
struct Fan {
    // Parallel to `faces`: entry i of both describes one use of the edge, so a face that uses it
    // twice has two entries.
    std::vector<engine::Wing> wings;
    std::vector<std::size_t> faces;

    std::vector<std::size_t> radial_order(const Layering& layering) const {
        std::vector<std::size_t> order(wings.size());
        std::iota(order.begin(), order.end(), 0);
        // One or two wings have only one cyclic order, so no angles are needed.
        if (wings.size() < 3) return order;
        std::vector<double> angles = engine::wing_angles(wings);
        for (const std::size_t i : order) {
            for (const std::size_t k : order) {
                // The remainder compares across the full turn: 0.01 and 6.28 are about 0.013
                // apart.
                if (i == k || std::abs(std::remainder(angles[i] - angles[k], kTurn)) > kSameDirection)
                    continue;
                if (const std::optional<bool> behind = layering(wings[i].face, wings[k].face)) {
                    // The front of a face lies towards larger angles if its use is forward and
                    // towards smaller ones if reversed. A face behind a forward wing at 1.0 thus
                    // moves to just below 1.0, and behind a reversed one to just above.
                    const double shift = *behind == is_reversed(wings[k].use) ? kJustBeside : -kJustBeside;
                    // Adding a turn keeps the angle from going negative: just below 0 becomes just
                    // below 2 pi, which is still next to 0 in the cyclic order.
                    angles[i] = std::fmod(angles[k] + shift + kTurn, kTurn);
                }
            }
        }
        std::ranges::stable_sort(order, {}, [&](std::size_t i) { return angles[i]; });
        return order;
    }
};

/// Each face has two sides: the space behind it, and that in front.
std::size_t side_of(std::size_t face, bool front) { return 2 * face + front; }

}  // namespace

std::vector<std::vector<TopoDS_Face>> enclosures(std::span<const TopoDS_Face> faces,
                                                 const Layering& layering) {
    engine::ShapeMap<Fan> fans;
    for (std::size_t i = 0; i < faces.size(); ++i) {
        for (const TopoDS_Edge& use : engine::edge_uses_in(faces[i])) {
            // A degenerated edge is a single point in space, with no direction to order faces
            // around.
            if (BRep_Tool::Degenerated(use)) continue;
            fans[use].wings.push_back({faces[i], use});
            fans[use].faces.push_back(i);
        }
    }
    DisjointSets spaces(2 * faces.size());
    for (const auto& [edge, fan] : fans) {
        const std::vector<std::size_t> order = fan.radial_order(layering);
        for (std::size_t i = 0; i < order.size(); ++i) {
            const std::size_t before = order[i];
            const std::size_t after = order[(i + 1) % order.size()];
            // Joins the side of `before` towards larger angles with the side of `after` towards
            // smaller ones. A lone wing is its own neighbour, so its two sides become one space
            // and a face with a free edge is left out.
            spaces.join(side_of(fan.faces[before], !is_reversed(fan.wings[before].use)),
                        side_of(fan.faces[after], is_reversed(fan.wings[after].use)));
        }
    }

    std::vector<std::vector<TopoDS_Face>> shells;
    std::unordered_map<std::size_t, std::size_t> shell_of;
    for (std::size_t i = 0; i < faces.size(); ++i) {
        if (spaces.find(side_of(i, false)) == spaces.find(side_of(i, true))) continue;
        for (const bool front : {false, true}) {
            const auto [shell, is_new] = shell_of.try_emplace(spaces.find(side_of(i, front)), shells.size());
            if (is_new) shells.emplace_back();
            // The normal already points out of the space behind the face, and is reversed for the
            // space in front. A closed cube so gives two shells: its six faces as they are, and
            // the same six reversed.
            shells[shell->second].push_back(engine::reversed_if(front, faces[i]));
        }
    }
    return shells;
}

}  // namespace VEK::ops::blend
