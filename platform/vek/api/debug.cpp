#include "platform/vek/api/debug.h"

#include "platform/vek/model/interrupt.h"

namespace VEK::KAPI_DEBUG {

outcome set_fatal_dump(bool on) {
    set_dump_on_fault(on);
    return {};
}

outcome get_fatal_dump_option(bool& on) {
    on = dumps_on_fault();
    return {};
}

}  // namespace VEK::KAPI_DEBUG
