#pragma once

#include <functional>

namespace qrx::detail {

/// The layers below outlive the library, so whatever it has left with them must go before its code does.
/// `release` runs, newest first and before any global is destroyed, when the library is unloaded from a
/// process that goes on. It does not run when the process exits. Call this after the library has loaded.
void at_unload(std::function<void()> release);

}  // namespace qrx::detail
