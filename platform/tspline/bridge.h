#pragma once

#include <cstdint>

#include "platform/tspline/drivers.h"
#include "platform/tspline/flatBridge.h"

/// The header layer's bridge: a library bridge object made in one step and built in another.
namespace tspline {

/// The instances a bridge works on and its library object; destroying it destroys the object.
struct FnBridge {
    FnBridge() = default;
    FnBridge(const FnBridge&) = delete;
    FnBridge& operator=(const FnBridge&) = delete;
    ~FnBridge();

    /// Makes the library's bridge between the two sides (edge or face items, each side on one surface):
    /// 23 both empty, 26 one empty (or edges and faces mixed), 15 a side on two surfaces, 74, 25, 14, 27, or
    /// the library's status (6, 16, 30). Nothing on the surface changes.
    static Outcome create(FnBridge& holder, TopoItemSpan side0, TopoItemSpan side1, ManipContext context);
    /// Builds the band: 33 without a bridge object.
    static Outcome build(FnBridge& holder, ManipContext context);
    /// The instance one side's items lie on; throws 74, 25, 14, 26 or 15.
    static InstanceRef sideSurface(const TopoItemGroups& groups);

    InstanceRef side0, side1, created, built;
    tsplines_FnBridge handle = 0;
};

}  // namespace tspline
