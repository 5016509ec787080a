#pragma once

#include <initializer_list>
#include <unordered_map>
#include <vector>

#include "platform/vek/model/fwd.h"

namespace VEK {

/// Entities in the order in which they were added, each once. Null is never listed.
class ENTITY_LIST {
public:
    ENTITY_LIST() = default;
    ENTITY_LIST(std::initializer_list<ENTITY*> entities) { add_all(entities); }
    template <class T>
    explicit ENTITY_LIST(const std::vector<T*>& entities) {
        add_all(entities);
    }

    /// Returns the entity's index, old or new; -1 for null.
    int add(ENTITY* entity);
    template <class Range>
    void add_all(const Range& entities) {
        for (auto* entity : entities) add(entity);
    }
    /// Those behind it move up.
    void remove(const ENTITY* entity);
    void clear();

    /// The entity's index, or -1.
    int lookup(const ENTITY* entity) const;
    bool contains(const ENTITY* entity) const { return lookup(entity) >= 0; }
    int count() const { return static_cast<int>(entities_.size()); }
    std::size_t size() const { return entities_.size(); }
    bool empty() const { return entities_.empty(); }
    /// Null for an index out of range.
    ENTITY* operator[](int index) const { return index >= 0 && index < count() ? entities_[index] : nullptr; }

    const std::vector<ENTITY*>& entities() const { return entities_; }
    auto begin() const { return entities_.begin(); }
    auto end() const { return entities_.end(); }

private:
    std::vector<ENTITY*> entities_;
    std::unordered_map<const ENTITY*, int> indices_;
};

}  // namespace VEK
