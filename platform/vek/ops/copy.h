#pragma once

#include <span>
#include <unordered_map>

namespace VEK {
class BODY;
class ENTITY;
class FACE;
}  // namespace VEK

namespace VEK::ops {

/// From each copied entity, geometry included, to its copy.
using Copies = std::unordered_map<const ENTITY*, ENTITY*>;

struct CopyOptions {
    bool attributes = true;
    Copies* map = nullptr;  ///< Added to.
};

/// Copies a body, with its cells and pending transform, or a face, edge, vertex or geometry entity, into the
/// default stream. The copy of a part of a body is free, and lies where the part does. Order is kept.
/// Fails with `error::kWrongEntityType`.
ENTITY* copy_entity(const ENTITY* original, const CopyOptions& options = {});

template <class Entity>
Entity* copy(const Entity* original, const CopyOptions& options = {}) {
    return static_cast<Entity*>(copy_entity(original, options));
}

/// A new body of copies of faces of any bodies. They lie where the originals do, are joined where those are,
/// and keep their sides, except that an inner face becomes a sheet.
/// Fails with `error::kBadArgument` or `error::kWrongEntityType`.
BODY* copy_faces(std::span<FACE* const> faces);

}  // namespace VEK::ops
