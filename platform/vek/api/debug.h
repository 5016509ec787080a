#pragma once

#include "platform/vek/math/outcome.h"
#include "platform/vek/model/fwd.h"

namespace VEK::KAPI_DEBUG {

/// While it is on, the kernel writes its call stack to the standard error when it catches a fault.
outcome set_fatal_dump(bool on);
outcome get_fatal_dump_option(bool& on);

/// 0 for an entity that is alive in `stream`, 1 for one that is deleted or rolled out while its stream lasts,
/// 2 for anything else: an address that is not an entity's is never read.
int check_entity_status(const ENTITY* entity, const HISTORY_STREAM* stream);

}  // namespace VEK::KAPI_DEBUG

namespace KAPI_DEBUG = VEK::KAPI_DEBUG;
