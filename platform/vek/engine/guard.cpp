#include "platform/vek/engine/guard.h"

#include <signal.h>

#include <array>
#include <mutex>
#include <utility>

#include <Message_ProgressIndicator.hxx>
#include <OSD_Signal.hxx>
#include <Standard_ErrorHandler.hxx>
#include <Standard_OutOfMemory.hxx>

#include "platform/vek/model/interrupt.h"

namespace VEK::engine {
namespace {

constexpr std::array kFaults{SIGSEGV, SIGBUS, SIGFPE, SIGILL};

struct ThreadState {
    /// How many guards are open. Zero while the host's interrupt callback runs: its faults are its own.
    int depth = 0;
    /// How many spans are open, which keep the fault signals held between their guards.
    int spans = 0;
    /// Whether this thread holds the fault signals, and counts among `s_threads`.
    bool holds_faults = false;
    /// The signal of a fault that no guard has reported yet. The engine often catches the jump itself.
    volatile sig_atomic_t fault = 0;
    /// The callback may say so only once, and the engine just stops short.
    bool interrupted = false;
};

[[gnu::tls_model("initial-exec")]] thread_local ThreadState t_state;

/// Holds the fault signals for as long as any thread is inside a guard.
class FaultTrap {
public:
    FaultTrap() {
        if (t_state.depth++ > 0 || std::exchange(t_state.holds_faults, true)) return;
        const std::scoped_lock lock(s_mutex);
        if (s_threads++ > 0) return;
        struct sigaction action {};
        action.sa_sigaction = on_fault;
        // The handler leaves by a jump, which would keep the signal blocked.
        action.sa_flags = SA_SIGINFO | SA_NODEFER | SA_ONSTACK;
        for (const int signal : kFaults) sigaction(signal, &action, &s_host_actions[signal]);
    }

    ~FaultTrap() {
        if (--t_state.depth == 0 && t_state.spans == 0) release();
    }

    /// Gives the host back its handlers once no thread holds the fault signals.
    static void release() {
        if (!std::exchange(t_state.holds_faults, false)) return;
        const std::scoped_lock lock(s_mutex);
        if (--s_threads > 0) return;
        for (const int signal : kFaults) sigaction(signal, &s_host_actions[signal], nullptr);
    }

private:
    static void on_fault(int signal, siginfo_t* info, void* context) {
        if (t_state.depth > 0) {
            t_state.fault = signal;
            // To the engine's innermost handler, which keeps its list of handlers whole.
            s_jump->Jump();
        }
        const struct sigaction& host = s_host_actions[signal];
        if (host.sa_flags & SA_SIGINFO) return host.sa_sigaction(signal, info, context);
        if (host.sa_handler != SIG_DFL && host.sa_handler != SIG_IGN) return host.sa_handler(signal);
        sigaction(signal, &host, nullptr);
        raise(signal);
    }

    static inline std::mutex s_mutex;
    static inline int s_threads = 0;
    static inline std::array<struct sigaction, NSIG> s_host_actions;
    /// Made ahead, since a handler must not allocate, and never freed: each jump skips the release of a
    /// handle.
    static inline const auto& s_jump = *new Handle(OSD_Signal)(new OSD_Signal("fault"));
};

bool is_interrupted() {
    if (t_state.interrupted) return true;
    struct Outside {
        int depth = std::exchange(t_state.depth, 0);
        ~Outside() { t_state.depth = depth; }
    } outside;
    return t_state.interrupted = interrupt_requested();
}

class InterruptPoller final : public Message_ProgressIndicator {
    Standard_Boolean UserBreak() override { return is_interrupted(); }
    void Show(const Message_ProgressScope&, Standard_Boolean) override {}
};

/// The engine's ranges point at their indicator, and do not own it.
thread_local std::vector<Handle(InterruptPoller)> t_pollers;

outcome run_trapped(const std::function<void()>& run, int error) {
    const FaultTrap trap;
    try {
        OCC_CATCH_SIGNALS
        run();
        return outcome();
    } catch (const Standard_OutOfMemory&) {
        return outcome(error::kOutOfMemory);
    } catch (const Standard_Failure&) {
        return outcome(error);
    } catch (const Failure& failure) {
        return failure.result();
    }
}

}  // namespace

GuardSpan::GuardSpan() { ++t_state.spans; }

GuardSpan::~GuardSpan() {
    if (--t_state.spans == 0 && t_state.depth == 0) FaultTrap::release();
}

void detail::run_guarded(const std::function<void()>& run, int error) {
    struct Exit {
        std::size_t pollers = t_pollers.size();
        ~Exit() {
            t_pollers.resize(pollers);
            if (t_state.depth == 0) t_state.interrupted = false;
        }
    } exit;
    require(!is_interrupted(), error::kInterrupted);
    const outcome result = run_trapped(run, error);
    if (const int signal = t_state.fault) {
        t_state.fault = 0;
        report_signal(signal);
        fail(error::kAccessViolation);
    }
    require(!is_interrupted(), error::kInterrupted);
    check_outcome(result);
}

bool attempt(const std::function<void()>& run) {
    try {
        guarded(run);
        return true;
    } catch (const Failure& failure) {
        if (failure.error_number() == error::kInterrupted) throw;
        return false;
    }
}

Message_ProgressRange progress() { return t_pollers.emplace_back(new InterruptPoller)->Start(); }

}  // namespace VEK::engine
