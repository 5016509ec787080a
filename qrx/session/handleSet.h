#pragma once

#include "platform/hux/sequentialSet.h"
#include "platform/obe/allocator.h"
#include "qrx/session/handles.h"

/// Handles in insertion order, each once.
template <class Handle>
using QRxHandleSet =
    HuxSequentialSet<Handle, QRxCurrencyHash<Handle>, QRxCurrencyEqual<Handle>, ObeAllocator<Handle>>;
