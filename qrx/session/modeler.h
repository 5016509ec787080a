#pragma once

namespace qrx {

/// Call this before the first modelling call. Calls are counted, and only the first starts the session.
/// Without `txn_observers`, partitions made from then on no longer follow the host's transactions, for the
/// rest of the process.
void start_modeler(bool txn_observers = true);

/// The last of the matching calls stops the kernel, unless something else had started it. Partitions and
/// their entities stay. An unmatched call does nothing.
void stop_modeler();

bool are_txn_observers_enabled();

}  // namespace qrx
