#pragma once

#include <string_view>

namespace os {

/// Receives what a debugger or an alert box would show. It must not block.
class DiagnosticSink {
public:
    virtual void debug_text(std::wstring_view text) = 0;
    virtual void alert(std::wstring_view text) = 0;

protected:
    ~DiagnosticSink() = default;
};

/// Returns the previous sink. With none, the default, everything is dropped. The sink stays the caller's.
DiagnosticSink* set_diagnostic_sink(DiagnosticSink* sink);

void show_alert(std::wstring_view text);

}  // namespace os

void OutputDebugStringW(std::wstring_view text);
