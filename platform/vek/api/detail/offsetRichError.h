#pragma once

#include <memory>

#include "platform/vek/api/richError.h"

namespace VEK::detail {

/// The rich error for the failure of a local operation: a blend error where a blend no longer fits, else an
/// offset error. Null where the failure blames no live entity.
std::unique_ptr<KAPI_RICH_ERROR> offset_rich_error(const outcome& failure);

}  // namespace VEK::detail
