#pragma once

#include "platform/vek/api/saveRestore.h"
#include "qrx/session/interrupts.h"

namespace qrx {

/// Tells the host's analytics if the last block was a forged one.
void report_security_issue(const KAPI_RESTORE& restore);

/// Restores one block as the library always does: without interrupts, and with that report.
template <class... Outputs>
outcome run_restore(KAPI_RESTORE& restore, Outputs&... outputs) {
    const vek_interrupt_disabler uninterrupted;
    outcome result = restore.execute_restore(outputs...);
    report_security_issue(restore);
    return result;
}

}  // namespace qrx
