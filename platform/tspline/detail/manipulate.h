/*
 * Runs one edit of a surface as a single step: registers and checks the context's references,
 * locks the instance, opens the write operation, calls `op` and hands its outcome to finishStep.
 * An Outcome thrown on the way is caught and returned like any other result.
 */
#pragma once

#include <type_traits>

namespace tspline {

namespace detail {
void finishStep(ManipContext& context, ChainLock& lock, Outcome& outcome, const InstanceRef& current,
                bool repair);
}  // namespace detail

template <class Op>
Outcome manipulate(Surface& surface, ManipContext context, std::uint8_t kind, bool repair, Op&& op) {
    Outcome result;
    try {
        context.addReference(tsplines_createSurfRef_Surface(surface.instance.address()));
        context.validateRefs(surface.instance);
        ChainLock lock(surface.instance, &context);
        if (!lock.surface()) throw Outcome(Code::kSurfaceGone);
        const InstanceRef current = lock.acquireOp(kind);
        if (!lock.operation) throw Outcome(Code::kNoOperation);
        Outcome outcome;
        // A bool answer becomes code 1 or 16; anything else is cast to a code byte, so an `op`
        // that returns 3 gives outcome 3.
        if constexpr (std::is_same_v<decltype(op(lock.operation, lock)), bool>)
            outcome = Outcome(op(lock.operation, lock) ? std::uint8_t{1} : std::uint8_t{16});
        else
            outcome = Outcome(static_cast<std::uint8_t>(op(lock.operation, lock)));
        detail::finishStep(context, lock, outcome, current, repair);
        result = outcome;
    } catch (const Outcome& thrown) {
        result = thrown;
    }
    return result;
}

}  // namespace tspline
