/*
 * Keeps process-wide hooks in atomics, so any thread may install or read them without a lock.
 * Interrupt polling asks the installed callback, and no callback means no interrupt.
 */
#include "platform/vek/model/interrupt.h"

#include <execinfo.h>
#include <unistd.h>

#include <array>
#include <atomic>

#include "platform/vek/math/outcome.h"

namespace VEK {
namespace {

std::atomic<interrupt_callback*> g_interrupt_callback = nullptr;
std::atomic<signal_callback> g_signal_callback = nullptr;
std::atomic<bool> g_dump_on_fault = false;

void dump_call_stack() {
    std::array<void*, 64> frames;
    // Writes straight to the descriptor without calling malloc, so a damaged heap does not stop
    // it; deeper stacks are cut at 64 frames.
    backtrace_symbols_fd(frames.data(), backtrace(frames.data(), frames.size()), STDERR_FILENO);
}

}  // namespace

interrupt_callback::~interrupt_callback() {
    // The kernel may outlive the library that installed the callback.
    interrupt_callback* self = this;
    // Clears the slot only if it still holds this object, so a successor stays installed.
    g_interrupt_callback.compare_exchange_strong(self, nullptr);
}

void install_interrupt_callback(interrupt_callback* callback) { g_interrupt_callback = callback; }
interrupt_callback* installed_interrupt_callback() { return g_interrupt_callback; }

bool interrupt_requested() {
    interrupt_callback* callback = g_interrupt_callback;
    return callback && callback->interrupt();
}

void poll_interrupt() { require(!interrupt_requested(), error::kInterrupted); }

void install_signal_callback(signal_callback callback) { g_signal_callback = callback; }

void set_dump_on_fault(bool on) { g_dump_on_fault = on; }
bool dumps_on_fault() { return g_dump_on_fault; }

void report_signal(int signal) {
    // The dump comes first, since the callback might not return.
    if (g_dump_on_fault) dump_call_stack();
    if (const signal_callback callback = g_signal_callback) callback(signal);
}

}  // namespace VEK
