/*
 * Keeps a vector for the order and a hash map for the lookups; every change updates both, so that
 * the index stored for an entity is its place in the vector.
 */
#include "platform/vek/model/entityList.h"

namespace VEK {

int ENTITY_LIST::add(ENTITY* entity) {
    if (!entity) return -1;
    const auto [entry, is_new] = indices_.try_emplace(entity, count());
    if (is_new) entities_.push_back(entity);
    return entry->second;
}

void ENTITY_LIST::remove(const ENTITY* entity) {
    const int index = lookup(entity);
    if (index < 0) return;
    indices_.erase(entity);
    entities_.erase(entities_.begin() + index);
    // After a removal from a, b, c at 0, b drops from 1 to 0 and c from 2 to 1.
    for (int i = index; i < count(); ++i) indices_[entities_[i]] = i;
}

void ENTITY_LIST::clear() {
    entities_.clear();
    indices_.clear();
}

int ENTITY_LIST::lookup(const ENTITY* entity) const {
    const auto found = indices_.find(entity);
    return found == indices_.end() ? -1 : found->second;
}

}  // namespace VEK
