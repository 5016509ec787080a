/*
 * Keeps one object per thread in a table keyed by thread id, with one mutex for lookup and
 * exchange.
 */
#include "platform/hux/threading.h"

namespace HuxThreading {

HuxVoidData* HuxThreadMapData::Get() const {
    const std::scoped_lock lock(mutex_);
    const auto found = table_->find(std::this_thread::get_id());
    return found == table_->end() ? nullptr : found->second.get();
}

void HuxThreadMapData::Set(HuxVoidData* data) {
    const std::scoped_lock lock(mutex_);
    auto& own = (*table_)[std::this_thread::get_id()];
    // Setting the same object again must not reset, which would delete it and keep the pointer.
    // Null deletes the current object and leaves an empty entry.
    if (own.get() != data) own.reset(data);
}

std::unique_ptr<HuxThreadMapData::Table> CreateDeletableThreadVoidPMap() {
    return std::make_unique<HuxThreadMapData::Table>();
}

}  // namespace HuxThreading
