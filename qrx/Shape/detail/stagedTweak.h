#pragma once

#include "platform/vek/api/tweakReblend.h"

namespace qrx::detail {

inline constexpr int kRobustnessBias = 20;

/// Commits a computation that has succeeded, and cancels any other. A failure to do either takes its place.
inline outcome commit_or_cancel(KAPI_TWEAK_REBLEND& tweak, const outcome& computed) {
    const outcome ended = computed.ok() ? tweak.commit() : tweak.cancel();
    return ended.ok() ? computed : ended;
}

}  // namespace qrx::detail
