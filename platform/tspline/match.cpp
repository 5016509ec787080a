/*
 * Runs a match of border edges onto curves as a small state machine kept in `handle`, `pending`
 * and `edited`. Setup repairs the surface, notes its instance in `pending`, and builds the library
 * match on the instance that a fresh operation edits, kept in `edited`. Input edges are then
 * checked against `pending`, while constraints and the run work on `edited`. A successful run
 * empties `pending`, which bars a second run and opens the error query. Failures travel as thrown
 * outcomes inside the larger methods and are returned at their end.
 */
#include "platform/tspline/match.h"

#include <optional>

namespace tspline {

namespace {
constexpr Code kNoMatch = Code::kNoHistory;  // 33
constexpr std::uint8_t kRepairFailed = 43;
constexpr std::uint8_t kOtherInstance = 26;

// Checks the edges of a group against the instance the match was set up for.
void checkGroup(const ChainLock& lock, TopoItemGroups::Cursor group, const InstanceRef& pending) {
    detail::checkKinds(lock, group, {0});
    // An index has meaning only within its own instance, so an edge of another one could name an
    // unrelated edge here.
    if (!(group.item().instance == pending)) throw Outcome(kOtherInstance);
}
}  // namespace

Outcome FnRepair::repairKnots(Surface* surface, ManipContext context) {
    if (!surface) {
        // A null surface never reaches `editSurface`, so the context is cleared here.
        context.clear();
        return Outcome(Code::kSurfaceGone);
    }
    return editSurface(
        *surface, std::move(context), kDriverStep,
        [](tsplines_SurfManip op, const ChainLock&) { return tsplines_FnRepair_repairKnots(op); });
}

FnMatch::~FnMatch() { destroy(); }

// Leaves `edited` and `pending` alone. `create` depends on that, since it has already set both
// when it calls this to drop an earlier match.
void FnMatch::destroy() {
    items.clear();
    if (handle) tsplines_destroyFnMatch(std::exchange(handle, 0));
}

Outcome FnMatch::create(Surface* surface, ManipContext context) {
    try {
        if (!surface) throw Outcome(Code::kSurfaceGone);
        context.addReference(tsplines_createSurfRef_Surface(surface->instance.address()));
        context.validateRefs(surface->instance);
        {
            // The inner block ends this read lock before the repair edits the same chain.
            const ChainLock probe(surface->instance);
            if (!probe.surface()) throw Outcome(Code::kSurfaceGone);
        }
        // The repair gets a copy of the context, so this one keeps its references and its hold on
        // the mutex until `create` ends. Whatever code the repair fails with, the caller sees 43.
        if (!FnRepair::repairKnots(surface, ManipContext(context)).isSuccess()) throw Outcome(kRepairFailed);
        // Read after the repair, which may have put a new instance into the surface.
        pending = surface->instance;
        ChainLock lock(surface->instance);
        edited = lock.acquireOp(0);
        if (!lock.operation) throw Outcome(Code::kNoOperation);
        destroy();
        handle = tsplines_createFnMatch(tsplines_ChainLock_mutableSurface(lock.lock));
        // The instance stays as it was: the match edits it when it runs.
        tsplines_SurfManip_finalize(lock.operation);
        // Tested only after the finalize, so the operation is closed even when the library made no
        // match.
        if (!handle) throw Outcome(Code::kFailed);
        return Outcome(Code::kDone);
    } catch (const Outcome& thrown) {
        // A failed setup also drops an earlier match; without a handle the other operations then
        // answer 33.
        edited = pending = InstanceRef();
        destroy();
        context.clear();
        return thrown;
    }
}

Outcome FnMatch::getInputEdges(TopoItemSpan span, const Container<TopoItem>& output,
                               tsplines_CurveInterface curve) {
    std::vector<TopoItem> own;
    if (!handle) {
        tsplines_Container_clear(output.get());
        return Outcome(kNoMatch);
    }
    // Input that lives in the output's own storage is copied before the output is cleared.
    if (span.count > 0 && span.items == tsplines_Container_dataMutable(output.get())) {
        own.assign(span.items, span.items + span.count);
        span.items = own.data();
    }
    tsplines_Container_clear(output.get());
    Outcome outcome(Code::kNothingYet);
    try {
        // Built after the copy above, because `span.items` may have pointed into storage that the
        // clear has just emptied.
        const TopoItemGroups groups(span.items, span.count, true);
        for (auto group = groups.begin(); !group.atEnd(); group = TopoItemGroups::nextLiveGroup(group)) {
            const ChainLock lock(pending);
            if (!lock.surface()) throw Outcome(Code::kSurfaceGone);
            checkGroup(lock, group, pending);
            const Container<std::uint32_t> indices(indexContainerOfKind0(group));
            outcome =
                Outcome(tsplines_FnMatch_getInputEdges(lock.surface(), indices.get(), output.get(), curve));
            if (!outcome.isSuccess()) throw outcome;
        }
        return outcome;
    } catch (const Outcome& thrown) {
        // Drops what earlier groups may have put into the output, so a failure never leaves part
        // of a chain.
        tsplines_Container_clear(output.get());
        return thrown;
    }
}

Outcome FnMatch::setConstraint(TopoItemSpan span, tsplines_CurveInterface curve, std::uint8_t continuity,
                               bool flag) {
    if (!handle) return Outcome(kNoMatch);
    Outcome outcome(Code::kNothingYet);
    try {
        const TopoItemGroups groups(span.items, span.count, true);
        for (auto group = groups.begin(); !group.atEnd(); group = TopoItemGroups::nextLiveGroup(group)) {
            const ChainLock lock(pending);
            if (!lock.surface()) throw Outcome(Code::kSurfaceGone);
            checkGroup(lock, group, pending);
            // The items were checked on `pending`, but the match works on the edited instance. Its
            // surface becomes the parent under this lock before the constraint is set.
            const ChainLock target(edited);
            tsplines_FnMatch_setParent(handle, target.surface());
            const Container<std::uint32_t> indices(indexContainerOfKind0(group));
            outcome = Outcome(tsplines_FnMatch_setConstraint(handle, indices.get(), curve, continuity, flag));
            if (!outcome.isSuccess()) throw outcome;
        }
        return outcome;
    } catch (const Outcome& thrown) {
        return thrown;
    }
}

Outcome FnMatch::match(ManipContext context, std::uint32_t option, double tolerance, bool keepItems) {
    // `pending` is empty after a successful run, so running again answers 33 until `create`
    // succeeds anew.
    if (!handle || !pending) return Outcome(kNoMatch);
    try {
        context.validateRefs(pending);
        ChainLock lock(edited, &context);
        if (!lock.surface()) throw Outcome(Code::kSurfaceGone);
        const InstanceRef current = lock.acquireOp(0);
        if (!lock.operation) throw Outcome(Code::kNoOperation);
        std::vector<IndexKind> moved;
        const Container<IndexKind> affected(moved);
        Outcome outcome(tsplines_FnMatch_match(handle, lock.operation, option, tolerance,
                                               keepItems ? affected.get() : nullptr));
        if (!outcome.isSuccess()) {
            // The operation is closed before the throw. `pending` and `handle` stay set, so the
            // match can be run again after this failure.
            tsplines_SurfManip_finalize(lock.operation);
            throw outcome;
        }
        if (outcome.code == static_cast<std::uint8_t>(Code::kNothingYet)) {
            // Outcome 23 closes the operation without recording a replacement.
            tsplines_SurfManip_finalize(lock.operation);
        } else {
            // Recorded as a step from `pending`, the instance the caller knows, to `current`. The
            // repair preparation needs the operation still open, so it comes before the finalize.
            const bool changed = context.recordResult(outcome, lock, pending, current);
            if (changed && !repairsSuppressed()) tsplines_FnRepair_prepareForDocument(lock.operation);
            tsplines_SurfManip_finalize(lock.operation);
        }
        if (keepItems) {
            items.clear();
            for (const IndexKind& x : moved) items.push_back({current, x.index, x.kind});
        }
        // The outcome carries the instance from before the match, so this must precede the reset
        // of `pending`.
        outcome.instance = pending;
        edited = current;
        pending = InstanceRef();
        return outcome;
    } catch (const Outcome& thrown) {
        context.clear();
        return thrown;
    }
}

Outcome FnMatch::match(ManipContext context, std::uint32_t option, double tolerance, std::uint32_t, double,
                       bool keepItems) {
    return match(ManipContext(context), option, tolerance, keepItems);
}

Outcome FnMatch::reverseS() {
    if (!handle) return Outcome(kNoMatch);
    tsplines_FnMatch_reverseS(handle);
    return Outcome(Code::kDone);
}

Outcome FnMatch::setTangentScale(double scale) {
    if (!handle) return Outcome(kNoMatch);
    tsplines_FnMatch_setTangentScale(handle, scale);
    return Outcome(Code::kDone);
}

Outcome FnMatch::maxError(std::uint8_t kind, double& error) const {
    // The test on `pending` is the reverse of the one in `match`: a value still set means that no
    // run has succeeded, and `error` is left untouched.
    if (!handle || pending) return Outcome(kNoMatch);
    error = tsplines_FnMatch_maxError(handle, kind);
    return Outcome(Code::kDone);
}

}  // namespace tspline
