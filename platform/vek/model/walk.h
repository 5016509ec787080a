#pragma once

#include <cstddef>
#include <type_traits>
#include <vector>

#include "platform/vek/model/entity.h"

namespace VEK {

/// The entities of topological class `T` that belong to `entity`: those below it, those above it (the faces
/// round a vertex), or the entity itself. Each comes once, in the order of the graph. None for null.
template <class T>
std::vector<T*> collect(const ENTITY* entity);

inline std::vector<LUMP*> lumps_of(const ENTITY* entity) { return collect<LUMP>(entity); }
inline std::vector<SHELL*> shells_of(const ENTITY* entity) { return collect<SHELL>(entity); }
inline std::vector<WIRE*> wires_of(const ENTITY* entity) { return collect<WIRE>(entity); }
inline std::vector<FACE*> faces_of(const ENTITY* entity) { return collect<FACE>(entity); }
inline std::vector<LOOP*> loops_of(const ENTITY* entity) { return collect<LOOP>(entity); }
inline std::vector<COEDGE*> coedges_of(const ENTITY* entity) { return collect<COEDGE>(entity); }
inline std::vector<EDGE*> edges_of(const ENTITY* entity) { return collect<EDGE>(entity); }
inline std::vector<VERTEX*> vertices_of(const ENTITY* entity) { return collect<VERTEX>(entity); }

/// `entity` and all below it, depth first, without attributes and geometry.
std::vector<ENTITY*> entity_and_below(const ENTITY* entity);

/// The last of the chain of owners; a free entity is its own. Null for null.
ENTITY* top_owner(const ENTITY* entity);
/// Null for an entity that is in no body.
BODY* body_of(const ENTITY* entity);
/// The pending transform of the entity's body; the identity if it is in none.
transf transform_of(const ENTITY* entity);

/// Steps through the attributes of an entity, or through `collect<T>` of it, as they were when it was made.
template <class Owner, class T>
class entity_iterator {
public:
    explicit entity_iterator(const Owner* owner) {
        if constexpr (std::is_same_v<T, ATTRIB>) {
            if (owner) entities_ = owner->attribs();
        } else {
            entities_ = collect<T>(owner);
        }
    }

    bool at_end() const { return index_ >= entities_.size(); }
    /// Null at the end.
    T* operator*() const { return at_end() ? nullptr : entities_[index_]; }
    entity_iterator& operator++() {
        if (!at_end()) ++index_;
        return *this;
    }

    /// The entities still to come.
    auto begin() const { return entities_.begin() + static_cast<std::ptrdiff_t>(index_); }
    auto end() const { return entities_.end(); }

private:
    std::vector<T*> entities_;
    std::size_t index_ = 0;
};

}  // namespace VEK
