#pragma once

#include <memory>

#include "platform/vek/model/fwd.h"

namespace VEK {

/// An entity pointer that can be asked about its entity at any time, even after the stream has ended.
class safe_entity_ptr {
public:
    enum status { kAlive = 0, kDeleted = 1, kStreamGone = 2, kNull = 3 };

    safe_entity_ptr() = default;
    safe_entity_ptr(ENTITY* entity);

    status get_status() const;
    /// Null unless the entity is alive.
    ENTITY* ptr() const { return get_status() == kAlive ? entity_ : nullptr; }
    /// The pointer as it was given.
    ENTITY* unsafe_ptr() const { return entity_; }

private:
    ENTITY* entity_ = nullptr;
    std::weak_ptr<ENTITY> watch_;
};

}  // namespace VEK
