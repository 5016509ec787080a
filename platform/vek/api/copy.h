#pragma once

#include <unordered_map>

#include "platform/vek/api/kapi.h"
#include "platform/vek/math/box.h"
#include "platform/vek/model/topology.h"

namespace VEK {

/// Copies entities into the default stream, and remembers which became which. The copy of a face, edge or
/// vertex is free. A copy is null after a failure.
class KAPI_COPY : public KAPI {
public:
    template <class Entity>
    outcome make_copy(const Entity* original, Entity*& copy, bool with_attributes = true) {
        ENTITY* made = nullptr;
        const outcome result = copy_entity(original, made, with_attributes);
        copy = static_cast<Entity*>(made);
        return result;
    }

    /// No copy shares anything that can change with its original, and every attribute can be copied so. This
    /// is therefore `make_copy`, and nothing is ever skipped.
    template <class Entity>
    outcome deep_copy(const Entity* original, Entity*& copy, bool /*skip_shallow_attributes*/,
                      bool with_attributes) {
        return make_copy(original, copy, with_attributes);
    }

    /// A copy of a body for work that reaches no farther than `zone`, whose holes that stay clear of it are
    /// filled (`ops::copy_near`). It knows the copies of what it kept.
    outcome copy_near(const BODY* original, const box& zone, BODY*& copy);

    outcome copy_face(const FACE* original, FACE*& copy);
    outcome copy_edge(const EDGE* original, EDGE*& copy);

    /// The latest copy that this object made of an entity, also as a part of another; null if there is none.
    ENTITY* get_copy(const ENTITY* original) const;

private:
    outcome copy_entity(const ENTITY* original, ENTITY*& copy, bool with_attributes);

    std::unordered_map<const ENTITY*, ENTITY*> copies_;
};

}  // namespace VEK

using VEK::KAPI_COPY;
