#pragma once

#include <functional>
#include <optional>
#include <type_traits>

#include <Message_ProgressRange.hxx>

#include "platform/vek/math/outcome.h"

namespace VEK::engine {

/// The error number of an engine exception that its caller has no better number for.
inline constexpr int kEngineFailed = error::kFailed;

namespace detail {
void run_guarded(const std::function<void()>& run, int error);
}

/// Runs engine code. An engine exception becomes `Failure(error)`; a fault reaches the session's signal
/// callback and becomes a failure with the text "Access violation"; an interrupt, polled before and after,
/// becomes its own. A fault skips destructors, so change no entity and hold no lock inside. Guards nest.
template <class Run>
auto guarded(Run&& run, int error = kEngineFailed) {
    using Value = std::invoke_result_t<Run>;
    if constexpr (std::is_void_v<Value>) {
        detail::run_guarded(std::ref(run), error);
    } else {
        std::optional<Value> value;
        detail::run_guarded([&] { value.emplace(run()); }, error);
        return std::move(*value);
    }
}

/// Keeps the handlers of the fault signals in place from the first guard inside it to its end, so that the
/// guards of one operation put them in place once: that costs eight system calls. A fault between those
/// guards still reaches the host's handler, as a fault on another thread does while a guard is open.
class GuardSpan {
public:
    GuardSpan();
    GuardSpan(const GuardSpan&) = delete;
    GuardSpan& operator=(const GuardSpan&) = delete;
    ~GuardSpan();
};

/// Runs `run` as `guarded` does, and answers whether it got through: for a road that has a fallback.
/// An interrupt is still thrown.
bool attempt(const std::function<void()>& run);

/// A range for the engine's `Perform` and `Build`, through which they poll the interrupt callback.
/// Ask for a new one for each run, inside a guard.
Message_ProgressRange progress();

}  // namespace VEK::engine
