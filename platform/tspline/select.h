#pragma once

#include <cstdint>
#include <vector>

#include "platform/tspline/flatQueries.h"
#include "platform/tspline/lock.h"

/// The selection drivers: each reads the items of a container group by group under read locks and, on
/// success, refills the container with what the library selected (outcome 1). An empty container gives 23;
/// 74 (a surface gone), 25 (a kind not taken) or 14 (a missing item) leave the container as it was.
namespace tspline {

/// A read lock with a hull object on its surface.
class HullLock {
public:
    explicit HullLock(const InstanceRef& instance) : lock(instance) {}
    HullLock(const HullLock&) = delete;
    ~HullLock();
    /// Makes the hull (none without a surface), replacing an earlier one.
    void createHull();

    ChainLock lock;
    tsplines_FnHull hull = 0;
};

namespace CFnSelect {
Outcome grow(Container<TopoItem>& selection);
Outcome shrink(Container<TopoItem>& selection);
Outcome selectLoop(Container<TopoItem>& selection);
Outcome loopGrow(Container<TopoItem>& selection);
Outcome loopShrink(Container<TopoItem>& selection);
Outcome selectRange(Container<TopoItem>& selection);
/// Edges only.
Outcome ringGrow(Container<TopoItem>& selection);
/// Replaces the selection by the elements of kind `mode` (0 edges, 1 faces, 2 links, 3 vertices) that it
/// touches. 6 without a hull or for a mode above 3.
Outcome translateSelection(const HullLock& hull, std::uint8_t mode, Container<TopoItem>& selection);
}  // namespace CFnSelect

}  // namespace tspline
