/*
 * Holds the parts of the drivers that need no template: the check of a group's items, the
 * recording, repair and finalising after an edit, and the treatment of a caught outcome.
 */
#include "platform/tspline/drivers.h"

#include <algorithm>

namespace tspline::detail {

void checkKinds(const ChainLock& lock, TopoItemGroups::Cursor group, Kinds kinds) {
    const tsplines_TSplineSurface s = lock.surface();
    if (!s) throw Outcome(Code::kSurfaceGone);
    const auto end = TopoItemGroups::nextGroup(group);
    for (auto c = group; c.position < end.position; ++c.position) {
        const TopoItem& item = c.item();
        if (kinds.size() != 0 && std::find(kinds.begin(), kinds.end(), item.kind) == kinds.end())
            throw Outcome(Code::kWrongKind);
        if (!tsplines_TSplineSurface_exists(s, item.index, item.kind)) throw Outcome(Code::kMissingItem);
    }
}

void finishStep(ManipContext& context, const ChainLock& lock, Outcome& outcome, const InstanceRef& current,
                bool repair) {
    const InstanceRef original = lock.original();
    outcome.instance = original;
    // Recording comes first because its answer, whether the surface changed, decides on the
    // repair. Finalising comes last, since the repair still works on the open operation.
    const bool changed = context.recordResult(outcome, lock, original, current);
    if (changed && repair && !repairsSuppressed()) tsplines_FnRepair_prepareForDocument(lock.operation);
    tsplines_SurfManip_finalize(lock.operation);
}

Outcome caught(ManipContext& context, const Outcome& thrown, OnFailure onFailure) {
    if (onFailure == OnFailure::kClear) context.clear();
    return thrown;
}

}  // namespace tspline::detail
