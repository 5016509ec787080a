/*
 * Runs a bridge in two calls that share one holder. The create step checks both sides, locks their
 * surfaces and keeps the library's bridge object with the instances it belongs to; the build step
 * uses these to edit the surface. A successful create must therefore come first. Both steps record
 * replacements in the context so that references follow, and both turn thrown outcomes into return
 * values. The library object stays with the holder until a later create replaces it or fails, or
 * the holder is destroyed.
 */
#include "platform/tspline/bridge.h"

#include <vector>

namespace tspline {

namespace {
constexpr std::uint8_t kEmptySide = 26;

// Copies one group as index and kind pairs, the form the library takes; the instance is left out
// because all items of a side share it.
std::vector<IndexKind> pairsOfGroup(TopoItemGroups::Cursor group) {
    std::vector<IndexKind> out;
    const auto end = TopoItemGroups::nextGroup(group);
    for (auto c = group; c.position < end.position; ++c.position)
        out.push_back({c.item().index, c.item().kind});
    return out;
}
}  // namespace

// Marks the latest replacement only, so it must be called right after the addReplacement it
// belongs to. Without a replacement to mark it throws.
void ManipContext::setAppendIndex(std::uint32_t index) {
    if (!replacementTarget || replacementTarget->empty()) throw Outcome(Code::kBadInput);
    replacementTarget->back().indexOffset = index;
}

FnBridge::~FnBridge() {
    if (handle) tsplines_destroyFnBridge(handle);
}

// Checks the first group's items under a lock, then compares the instance of every later live
// group with it. The lock ends with the inner block; create takes its own afterwards.
InstanceRef FnBridge::sideSurface(const TopoItemGroups& groups) {
    auto group = groups.begin();
    if (group.atEnd()) throw Outcome(kEmptySide);
    const InstanceRef instance = group.item().instance;
    {
        const ChainLock lock(instance);
        if (!lock.surface()) throw Outcome(Code::kSurfaceGone);
        detail::checkKinds(lock, group, {0, 1});
        bool edges = false, faces = false;
        const auto end = TopoItemGroups::nextGroup(group);
        // Kind 0 sets the edge flag and kind 1 the face flag. Items of kinds 0, 0 and 1 set both,
        // and the side is refused as mixed.
        for (auto c = group; c.position < end.position; ++c.position)
            (c.item().kind == 0 ? edges : faces) = true;
        if (edges && faces) throw Outcome(kEmptySide);
    }
    for (auto next = TopoItemGroups::nextLiveGroup(group); !next.atEnd();
         next = TopoItemGroups::nextLiveGroup(next))
        if (!(next.item().instance == instance)) throw Outcome(Code::kForeignPosition);
    return instance;
}

Outcome FnBridge::create(FnBridge& holder, TopoItemSpan items0, TopoItemSpan items1, ManipContext context) {
    // Two empty sides mean there is nothing to do, while one empty side is an error: counts 0 and
    // 4 give 26. These returns come before any write to the holder, so an earlier bridge in it
    // survives.
    if (items0.count == 0) return Outcome(items1.count == 0 ? Code::kNothingYet : Outcome(kEmptySide));
    if (items1.count == 0) return Outcome(kEmptySide);
    try {
        const TopoItemGroups groups0(items0.items, items0.count, true),
            groups1(items1.items, items1.count, true);
        holder.side0 = sideSurface(groups0);
        holder.side1 = sideSurface(groups1);
        const bool same = holder.side0 == holder.side1;
        ChainLock lock(holder.side0, &context);
        if (!lock.surface()) throw Outcome(Code::kSurfaceGone);
        const InstanceRef current = lock.acquireOp(0);
        holder.created = current;
        if (!lock.operation) throw Outcome(Code::kNoOperation);
        // Sides on one surface share the first lock, and a second is taken only for a different
        // instance. The optional lives outside the if so that this lock lasts through the library
        // call.
        std::optional<ChainLock> other;
        if (!same) {
            other.emplace(holder.side1);
            if (!other->surface()) throw Outcome(Code::kSurfaceGone);
        }
        std::vector<IndexKind> pairs0 = pairsOfGroup(groups0.begin()), pairs1 = pairsOfGroup(groups1.begin());
        const Container<IndexKind> c0(pairs0), c1(pairs1);
        // The exchange sets the handle to zero as the old object goes, so neither the catch below
        // nor the destructor can destroy it again.
        if (holder.handle) tsplines_destroyFnBridge(std::exchange(holder.handle, 0));
        holder.handle = tsplines_createFnBridge(lock.operation, c0.get(),
                                                same ? lock.surface() : other->surface(), c1.get());
        // Without an object there is no status to ask for, so 6 stands in for it.
        Outcome outcome(holder.handle ? tsplines_FnBridge_statusOutcome(holder.handle) : std::uint8_t{6});
        if (!outcome.isSuccess()) {
            // Finalized here because the lock is local to the try block and the catch cannot reach
            // it.
            tsplines_SurfManip_finalize(lock.operation);
            throw outcome;
        }
        detail::finishStep(context, lock, outcome, current, false);
        if (!same) {
            // References into the second surface must now lead to the edited instance, with their
            // ids offset by the library's append index. A bridge within one surface needs no such
            // entry.
            context.addReplacement(holder.side1, current);
            context.setAppendIndex(tsplines_FnBridge_appendIndex(holder.handle));
        }
        return outcome;
    } catch (const Outcome& thrown) {
        // A failed create leaves no handle and no sides, so a later build stops at its first test.
        holder.side0 = holder.side1 = holder.created = InstanceRef();
        if (holder.handle) tsplines_destroyFnBridge(std::exchange(holder.handle, 0));
        context.clear();
        return thrown;
    }
}

Outcome FnBridge::build(FnBridge& holder, ManipContext context) {
    if (!holder.handle) return Outcome(Code::kNoHistory);
    try {
        const bool same = holder.side0 == holder.side1;
        // A surface that carries both sides is listed once.
        context.validateRefsInList(same ? std::vector<InstanceRef>{holder.side0}
                                        : std::vector<InstanceRef>{holder.side0, holder.side1});
        // Work goes on from the instance that create obtained, not from the first side's original
        // one.
        ChainLock lock(holder.created, &context);
        if (!lock.surface()) throw Outcome(Code::kSurfaceGone);
        const InstanceRef current = lock.acquireOp(0);
        holder.built = current;
        if (!lock.operation) throw Outcome(Code::kNoOperation);
        Outcome outcome(tsplines_FnBridge_build(holder.handle, lock.operation));
        if (!outcome.isSuccess()) {
            tsplines_SurfManip_finalize(lock.operation);
            throw outcome;
        }
        const bool changed = context.recordResult(outcome, lock, holder.side0, current);
        if (!same) {
            context.addReplacement(holder.side1, current);
            context.setAppendIndex(tsplines_FnBridge_appendIndex(holder.handle));
        }
        // The repair needs the open operation, so it comes before finalize, and it is skipped when
        // the result recorded no change.
        if (changed && !repairsSuppressed()) tsplines_FnRepair_prepareForDocument(lock.operation);
        tsplines_SurfManip_finalize(lock.operation);
        outcome.instance = holder.side0;
        return outcome;
    } catch (const Outcome& thrown) {
        // Unlike in create, the bridge object and the sides stay in the holder after a failure.
        context.clear();
        return thrown;
    }
}

}  // namespace tspline
