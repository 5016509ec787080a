#pragma once

#include "platform/hux/delayLoader.h"

extern "C" {

/// Whether the library's load succeeded, which it does unless its resource module is missing. The system's
/// loader cannot be made to fail, so a host asks here and unloads a library that answers false.
bool qrx_is_attached();

/// The notification and failure hook for a host that binds the mesh wrapper late.
void* qrx_delay_load_hook(HuxDelayLoadNotification notification, const HuxDelayLoadInfo* info);
}
