#pragma once

#include <cstdint>
#include <vector>

#include "platform/tspline/drivers.h"
#include "platform/tspline/flatMatch.h"

/// The header layer's match: a chain of border edges pulled onto a curve interface, as one edit.
namespace tspline {

namespace FnRepair {
/// The library's repair of knot intervals on the surface: 1, or 16 (nothing recorded) where it fails.
Outcome repairKnots(Surface* surface, ManipContext context);
}  // namespace FnRepair

/// A match, set up on one instance of a surface and run once. No operation lets an Outcome escape.
class FnMatch {
public:
    FnMatch() = default;
    FnMatch(const FnMatch&) = delete;
    FnMatch& operator=(const FnMatch&) = delete;
    ~FnMatch();

    /// Repairs the surface's knots (43 where that fails) and makes the library's match for it.
    Outcome create(Surface* surface, ManipContext context);
    /// The ordered chain of border edges that the items (edges of the instance the match was set up for)
    /// make, into `output`: 33 without a match, 23 for no items, 25, 14, 26, or the library's 6.
    Outcome getInputEdges(TopoItemSpan items, const Container<TopoItem>& output,
                          tsplines_CurveInterface curve);
    /// Pulls the items' chain onto the curve with the continuity (0 to 2).
    Outcome setConstraint(TopoItemSpan items, tsplines_CurveInterface curve, std::uint8_t continuity,
                          bool flag);
    /// Runs the match as one edit on the surface (33 when none is pending); with `keepItems`, `items` gets
    /// what it moved.
    Outcome match(ManipContext context, std::uint32_t option, double tolerance, bool keepItems);
    /// The same; the further number and value are kept for callers.
    Outcome match(ManipContext context, std::uint32_t option, double tolerance, std::uint32_t, double,
                  bool keepItems);
    Outcome reverseS();
    Outcome setTangentScale(double scale);
    /// The error of a kind once the match has run; 33 before.
    Outcome maxError(std::uint8_t kind, double& error) const;

    InstanceRef edited;
    InstanceRef pending;
    tsplines_FnMatch handle = 0;
    std::vector<TopoItem> items;

private:
    void destroy();
};

}  // namespace tspline
