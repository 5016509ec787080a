/*
 * Keeps the session's phase in one atomic and moves it one step at a time between loaded,
 * initialised and started. The thread limit and the callbacks are held apart from it, so no change
 * of phase touches them.
 */
#include "platform/vek/api/modeler.h"

#include <atomic>

namespace VEK::KAPI_MODELER {
namespace {

enum class Phase { kLoaded, kInitialised, kStarted };

std::atomic<Phase> g_phase = Phase::kLoaded;
std::atomic<std::int64_t> g_max_threads = 0;

/// Succeeds also where the kernel is in the phase `to` already.
outcome advance(Phase from, Phase to) {
    // A failed exchange writes the phase it found into `from`, so the second test asks whether the
    // kernel was there already: `start` succeeds when started, but fails when only loaded.
    return g_phase.compare_exchange_strong(from, to) || from == to ? outcome() : outcome(error::kFailed);
}

}  // namespace

// A started kernel is past the target phase, which `advance` would report as a failure.
outcome init() { return is_started() ? outcome() : advance(Phase::kLoaded, Phase::kInitialised); }
outcome start() { return advance(Phase::kInitialised, Phase::kStarted); }
outcome stop() { return advance(Phase::kStarted, Phase::kInitialised); }
outcome terminate() { return advance(Phase::kInitialised, Phase::kLoaded); }
bool is_started() { return g_phase == Phase::kStarted; }

outcome set_threading_options(const mt_threading_options& options) {
    if (options.max_threads < 0) return outcome(error::kBadArgument);
    g_max_threads = options.max_threads;
    return {};
}

mt_threading_options get_threading_options() { return {g_max_threads}; }

outcome set_signal_handlers_callback(signal_callback callback) {
    install_signal_callback(callback);
    return {};
}

outcome set_interrupt_callback(interrupt_callback* callback, bool per_thread) {
    if (per_thread) return outcome(error::kUnsupported);
    install_interrupt_callback(callback);
    return {};
}

outcome get_interrupt_callback(interrupt_callback*& callback, bool per_thread) {
    if (per_thread) return outcome(error::kUnsupported);
    callback = installed_interrupt_callback();
    return {};
}

}  // namespace VEK::KAPI_MODELER
