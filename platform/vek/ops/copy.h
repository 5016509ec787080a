#pragma once

#include <unordered_map>

namespace VEK {
class ENTITY;
}

namespace VEK::ops {

/// From each copied entity, geometry included, to its copy.
using Copies = std::unordered_map<const ENTITY*, ENTITY*>;

struct CopyOptions {
    bool attributes = true;
    Copies* map = nullptr;  ///< Added to.
};

/// Copies a body, with its cells and pending transform, or a face, edge, vertex or geometry entity, into the
/// default stream. The copy of a part of a body is free, and lies where the part does. Order is kept.
ENTITY* copy_entity(const ENTITY* original, const CopyOptions& options = {});

template <class Entity>
Entity* copy(const Entity* original, const CopyOptions& options = {}) {
    return static_cast<Entity*>(copy_entity(original, options));
}

}  // namespace VEK::ops
