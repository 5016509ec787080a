#pragma once

#include <cstdint>

#include "platform/vek/math/outcome.h"
#include "platform/vek/model/interrupt.h"
#include "platform/vek/model/options.h"

namespace VEK {

struct mt_threading_options {
    /// The most threads that one call may use; 0 leaves it to the kernel.
    std::int64_t max_threads = 0;
};

/// The kernel's session. Streams, options and callbacks outlast a stop.
namespace KAPI_MODELER {

outcome init();
/// Fails before `init`.
outcome start();
outcome stop();
/// Fails while the kernel is started.
outcome terminate();
bool is_started();

outcome set_threading_options(const mt_threading_options& options);
mt_threading_options get_threading_options();

/// The callback hears of each fault that the kernel catches.
outcome set_signal_handlers_callback(signal_callback callback);

/// Null removes the callback. There is one for the process, so asking for one `per_thread` fails.
outcome set_interrupt_callback(interrupt_callback* callback, bool per_thread = false);
outcome get_interrupt_callback(interrupt_callback*& callback, bool per_thread = false);

}  // namespace KAPI_MODELER
}  // namespace VEK

namespace KAPI_MODELER = VEK::KAPI_MODELER;
