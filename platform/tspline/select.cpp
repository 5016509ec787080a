/*
 * Runs the library's selection functions over the groups of a selection and writes the result back
 * into the caller's container. The grow, shrink, loop, range and ring drivers differ only in the
 * library function, the kinds they take and the form of the indices, so they share one helper.
 * translateSelection has its own path because it also needs the hull, which HullLock::createHull
 * must have made first. The container is rewritten only after the whole query has succeeded.
 */
#include "platform/tspline/select.h"

#include "platform/tspline/drivers.h"

namespace tspline {

HullLock::~HullLock() {
    // The destructor body runs before the members are destroyed, so the hull goes while the lock
    // on its surface is still held.
    if (hull) tsplines_destroyFnHull(hull);
}

void HullLock::createHull() {
    // An earlier hull is freed first, so repeated calls leak nothing. Without a surface the member
    // falls back to 0, which translateSelection answers with 6.
    if (hull) tsplines_destroyFnHull(hull);
    hull = lock.surface() ? tsplines_createFnHull(lock.surface()) : 0;
}

namespace {

using Library = tsplines_Code (*)(tsplines_TSplineSurface, const tsplines_Container*,
                                  const tsplines_Container*);

Outcome select(Container<TopoItem>& selection, Kinds kinds, Library library, bool edgeIndices) {
    std::vector<TopoItem> items = selection.vector();
    const Outcome outcome = queryGroups(
        items, kinds, [&](const ChainLock& lock, TopoItemGroups::Cursor group, std::vector<TopoItem>& found) {
            // Both index forms are built for each group; `edgeIndices` picks the bare edge indices
            // for ringGrow, and the other drivers get pairs of index and kind.
            const Container<std::uint32_t> edges(indexContainerOfKind0(group));
            const Container<IndexKind> pairs(indexContainer(group));
            const Container<TopoItem> output(found);
            const tsplines_Code code =
                library(lock.surface(), edgeIndices ? edges.get() : pairs.get(), output.get());
            if (!tsplines_Outcome_isSuccess(code)) throw Outcome(code);
        });
    // By now `items` holds what the groups found and no longer the input.
    if (outcome.code == static_cast<std::uint8_t>(Code::kDone)) {
        tsplines_Container_clear(selection.get());
        for (const TopoItem& item : items) tsplines_Container_add(selection.get(), &item);
    }
    return outcome;
}

constexpr Kinds kSelectable = {4, 0, 1};

}  // namespace

namespace CFnSelect {

Outcome grow(Container<TopoItem>& s) { return select(s, kSelectable, tsplines_CFnSelect_grow, false); }
Outcome shrink(Container<TopoItem>& s) { return select(s, kSelectable, tsplines_CFnSelect_shrink, false); }
Outcome selectLoop(Container<TopoItem>& s) {
    return select(s, kSelectable, tsplines_CFnSelect_selectLoop, false);
}
Outcome loopGrow(Container<TopoItem>& s) {
    return select(s, kSelectable, tsplines_CFnSelect_loopGrow, false);
}
Outcome loopShrink(Container<TopoItem>& s) {
    return select(s, kSelectable, tsplines_CFnSelect_loopShrink, false);
}
Outcome selectRange(Container<TopoItem>& s) {
    return select(s, kSelectable, tsplines_CFnSelect_selectRange, false);
}
Outcome ringGrow(Container<TopoItem>& s) { return select(s, {0}, tsplines_CFnSelect_ringGrow, true); }

Outcome translateSelection(const HullLock& hull, std::uint8_t mode, Container<TopoItem>& selection) {
    if (!hull.hull || mode > 3) return Outcome(Code::kBadInput);
    std::vector<TopoItem> items = selection.vector();
    if (items.empty()) return Outcome(Code::kNothingYet);
    // The results of all groups gather here; the list handed to the lambda stays unused.
    std::vector<TopoItem> translated;
    const Outcome outcome =
        queryGroups(items, {4, 1, 0, 3},
                    [&](const ChainLock& lock, TopoItemGroups::Cursor group, std::vector<TopoItem>&) {
                        const Container<IndexKind> pairs(indexContainer(group));
                        const Container<TopoItem> output(translated);
                        const tsplines_Code code = tsplines_CFnSelect_translateSelection(
                            lock.surface(), hull.hull, mode, pairs.get(), output.get());
                        if (!tsplines_Outcome_isSuccess(code)) throw Outcome(code);
                    });
    if (outcome.code == static_cast<std::uint8_t>(Code::kDone)) {
        tsplines_Container_clear(selection.get());
        for (const TopoItem& item : translated) tsplines_Container_add(selection.get(), &item);
    }
    return outcome;
}

}  // namespace CFnSelect

}  // namespace tspline
