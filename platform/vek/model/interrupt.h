#pragma once

namespace VEK {

/// Polled during long operations.
class interrupt_callback {
public:
    virtual ~interrupt_callback();
    /// True stops the running call, which fails with `error::kInterrupted`.
    virtual bool interrupt() = 0;
};

/// The process has one callback, which it does not own; null for none.
void install_interrupt_callback(interrupt_callback* callback);
interrupt_callback* installed_interrupt_callback();

/// Asks the installed callback.
bool interrupt_requested();
/// Fails with `error::kInterrupted` if the installed callback asks for it.
void poll_interrupt();

/// Told the signal number of a fault that was caught inside the kernel.
using signal_callback = void (*)(int signal);

void install_signal_callback(signal_callback callback);
/// Calls the installed callback, if there is one. Not for use inside a signal handler.
void report_signal(int signal);

/// Whether `report_signal` also writes the call stack to the standard error.
void set_dump_on_fault(bool on);
bool dumps_on_fault();

}  // namespace VEK
