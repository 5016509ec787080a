#pragma once

#include "qrx/session/activePartition.h"
#include "qrx/session/results.h"

namespace qrx::detail {

/// Gives the entity of `handle` to a kernel call, in the entity's partition, and converts the outcome.
template <class Handle, class Call>
HuxResult edit(const Handle& handle, Call call) {
    const QRxSetActivePartition scope(handle);
    return result_from_outcome(call(xqrx::GetPointer(handle)));
}

}  // namespace qrx::detail
