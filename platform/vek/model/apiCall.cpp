#include "platform/vek/model/apiCall.h"

#include <new>

#include "platform/vek/model/history.h"
#include "platform/vek/model/interrupt.h"
#include "platform/vek/model/journal.h"

namespace VEK {
namespace {

thread_local int t_running_calls = 0;

outcome run_counted(const std::function<void()>& work) {
    ++t_running_calls;
    outcome result = catch_failure(work);
    --t_running_calls;
    return result;
}

}  // namespace

outcome catch_failure(const std::function<void()>& work) {
    try {
        work();
        return {};
    } catch (const Failure& failure) {
        return outcome(failure.error_number(), failure.result().get_error_info());
    } catch (const std::bad_alloc&) {
        return outcome(error::kOutOfMemory);
    } catch (...) {
        // The engine's exceptions, and those of a host's callbacks, have no base in common.
        return outcome(error::kFailed);
    }
}

outcome brief_call(const std::function<void()>& work) {
    Bracket bracket;
    outcome result = run_counted(work);
    if (outcome(result).ok()) bracket.keep();
    return result;
}

outcome api_call(const std::function<void()>& work) {
    // A nested call may come from an attribute callback, which would drop the outcome and let the caller go
    // on.
    const bool is_outermost = t_running_calls == 0;
    const outcome result = brief_call([&] {
        if (is_outermost) poll_interrupt();
        work();
    });
    if (is_outermost) journal_call(outcome(result).error_number());
    return result;
}

outcome trial_call(const std::function<void()>& work) {
    const Bracket bracket;
    return run_counted(work);
}

}  // namespace VEK
