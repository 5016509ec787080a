#pragma once

#include "platform/vek/math/outcome.h"

namespace VEK::KAPI_DEBUG {

/// While it is on, the kernel writes its call stack to the standard error when it catches a fault.
outcome set_fatal_dump(bool on);
outcome get_fatal_dump_option(bool& on);

}  // namespace VEK::KAPI_DEBUG

namespace KAPI_DEBUG = VEK::KAPI_DEBUG;
