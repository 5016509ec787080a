/*
 * Passes the dump switch on to the fault handling and grades an entity pointer against a stream.
 */
#include "platform/vek/api/debug.h"

#include "platform/vek/model/entity.h"
#include "platform/vek/model/entityTable.h"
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

int check_entity_status(const ENTITY* entity, const HISTORY_STREAM* stream) {
    // The address test runs first, so the short circuit keeps a bad pointer from being
    // dereferenced.
    if (!is_entity_address(entity) || entity->stream() != stream) return 2;
    return entity->alive() ? 0 : 1;
}

}  // namespace VEK::KAPI_DEBUG
