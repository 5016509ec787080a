/*
 * Passes text to one process-wide sink held in an atomic pointer, which each call loads once so
 * that the null test and the use see the same sink.
 */
#include "platform/os/debugOutput.h"

#include <atomic>

namespace {
std::atomic<os::DiagnosticSink*> current_sink{nullptr};
}

os::DiagnosticSink* os::set_diagnostic_sink(DiagnosticSink* sink) { return current_sink.exchange(sink); }

void os::show_alert(std::wstring_view text) {
    if (DiagnosticSink* sink = current_sink) sink->alert(text);
}

void OutputDebugStringW(std::wstring_view text) {
    if (os::DiagnosticSink* sink = current_sink) sink->debug_text(text);
}
