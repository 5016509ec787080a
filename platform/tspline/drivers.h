#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <type_traits>
#include <vector>

#include "platform/tspline/lock.h"

/// The shapes of every edit and query of a surface: lock, check, one library call per instance, record,
/// repair, finalise, and the context ended on every path. No `Outcome` leaves them.
namespace tspline {

/// What a caught outcome does to the context: the edit wrappers end it with the records made so far, so that
/// references follow the groups already edited; the editing drivers clear it, so that they stay put.
enum class OnFailure { kKeepRecords, kClear };

struct StepOptions {
    /// The flag of the write lock's operation: 1 for grip moves, else 0.
    std::uint8_t kind = 0;
    /// Whether a step that changed the surface runs the library's repair (unless "suppress_repairs").
    bool repair = true;
    OnFailure onFailure = OnFailure::kKeepRecords;
};
/// The editing drivers' step: repaired, and cleared when it fails.
inline constexpr StepOptions kDriverStep{0, true, OnFailure::kClear};

/// The kinds of items an operation accepts; empty accepts every kind.
using Kinds = std::initializer_list<std::uint32_t>;

namespace detail {
void checkKinds(const ChainLock& lock, TopoItemGroups::Cursor group, Kinds kinds);
/// Steps 7 to 9 of a step: record, repair, finalise.
void finishStep(ManipContext& context, const ChainLock& lock, Outcome& outcome, const InstanceRef& current,
                bool repair);
template <class R>
Outcome codeOf(R result) {
    if constexpr (std::is_same_v<R, bool>)
        return Outcome(result ? std::uint8_t{1} : std::uint8_t{16});
    else if constexpr (std::is_same_v<R, Outcome>)
        return result;
    else
        return Outcome(static_cast<std::uint8_t>(result));
}
Outcome caught(ManipContext& context, const Outcome& thrown, OnFailure onFailure);
}  // namespace detail

/// One library call on the surface's instance: `op(operation, lock)` answers a code, a bool (1 or 16) or an
/// Outcome. `before(lock)` may answer an outcome that stands without a write lock (a state that holds
/// already), recorded as the surface replaced by itself.
template <class Op, class Before>
Outcome editSurface(Surface& surface, ManipContext context, StepOptions options, Before&& before, Op&& op) {
    try {
        context.addReference(tsplines_createSurfRef_Surface(surface.instance.address()));
        context.validateRefs(surface.instance);
        ChainLock lock(surface.instance, &context);
        if (!lock.surface()) throw Outcome(Code::kSurfaceGone);
        if (const std::optional<Outcome> early = before(lock)) {
            context.addReplacement(surface.instance, surface.instance);
            return *early;
        }
        const InstanceRef current = lock.acquireOp(options.kind);
        if (!lock.operation) throw Outcome(Code::kNoOperation);
        Outcome outcome = detail::codeOf(op(lock.operation, lock));
        if (!outcome.isSuccess() && options.onFailure == OnFailure::kClear) {
            tsplines_SurfManip_finalize(lock.operation);
            throw Outcome(outcome.code, lock.original());
        }
        detail::finishStep(context, lock, outcome, current, options.repair);
        return outcome;
    } catch (const Outcome& thrown) {
        return detail::caught(context, thrown, options.onFailure);
    }
}

template <class Op>
Outcome editSurface(Surface& surface, ManipContext context, StepOptions options, Op&& op) {
    return editSurface(
        surface, std::move(context), options, [](const ChainLock&) { return std::optional<Outcome>(); },
        std::forward<Op>(op));
}

/// One library call per surface group of the items: `op(operation, lock, group)` with a cursor at the group's
/// first item. Each group's outcome (with its lock's original instance) is merged into a total from 23.
template <class Op>
Outcome editGroups(TopoItemSpan span, ManipContext context, StepOptions options, Kinds kinds, Op&& op) {
    try {
        context.validateRefsInGroups(span);
        Outcome total(Code::kNothingYet);
        const TopoItemGroups groups(span.items, span.count, true);
        for (auto group = groups.begin(); !group.atEnd(); group = TopoItemGroups::nextLiveGroup(group)) {
            ChainLock lock(group.item().instance, &context);
            detail::checkKinds(lock, group, kinds);
            const InstanceRef current = lock.acquireOp(options.kind);
            if (!lock.operation) throw Outcome(Code::kNoOperation);
            Outcome outcome = detail::codeOf(op(lock.operation, lock, group));
            detail::finishStep(context, lock, outcome, current, options.repair);
            total.addPartial(outcome);
            total.instance = outcome.instance;
        }
        return total;
    } catch (const Outcome& thrown) {
        return detail::caught(context, thrown, options.onFailure);
    }
}

/// A read-only query per surface group of the items in `items`: `query(surface, group, found)` appends what
/// it finds. Empty input gives 23 and nothing else; success refills `items` with everything found and gives
/// 1; a failure leaves `items` as it was.
template <class Query>
Outcome queryGroups(std::vector<TopoItem>& items, Kinds kinds, Query&& query) {
    if (items.empty()) return Outcome(Code::kNothingYet);
    try {
        const std::vector<TopoItem> input = items;
        std::vector<TopoItem> found;
        const TopoItemGroups groups(input.data(), input.size(), true);
        for (auto group = groups.begin(); !group.atEnd(); group = TopoItemGroups::nextLiveGroup(group)) {
            const ChainLock lock(group.item().instance);
            detail::checkKinds(lock, group, kinds);
            query(lock, group, found);
        }
        items = std::move(found);
        return Outcome(Code::kDone);
    } catch (const Outcome& thrown) {
        return thrown;
    }
}

}  // namespace tspline
