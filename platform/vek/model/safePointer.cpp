/*
 * Tells an entity's fate through a weak pointer, which does not keep it alive.
 */
#include "platform/vek/model/safePointer.h"

#include "platform/vek/model/entity.h"

namespace VEK {

safe_entity_ptr::safe_entity_ptr(ENTITY* entity) : entity_(entity) {
    if (entity) watch_ = entity->weak_from_this();
}

safe_entity_ptr::status safe_entity_ptr::get_status() const {
    if (!entity_) return kNull;
    // Comes before `entity_` is followed, as it may dangle.
    if (watch_.expired()) return kStreamGone;
    return entity_->alive() ? kAlive : kDeleted;
}

}  // namespace VEK
