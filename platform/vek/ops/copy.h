#pragma once

#include <span>
#include <unordered_map>

namespace VEK {
class BODY;
class ENTITY;
class FACE;
class box;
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

/// A copy of a body, like `copy_entity`, for work that reaches no farther than `zone`: each hole that stays
/// clear of the zone is filled. Such a hole is a set of single-sided faces of a closed shell, joined at their
/// edges, whose boxes miss the zone, which meet the rest of the body only in whole inner loops of planar
/// faces, and near which nothing else of the body lies. The copy leaves them out and closes those loops,
/// which changes nothing within the zone. A body with cells or a pending transform is copied whole.
BODY* copy_near(const BODY* body, const box& zone, const CopyOptions& options = {});

/// A new body of copies of faces of any bodies. They lie where the originals do, are joined where those are,
/// and keep their sides, except that an inner face becomes a sheet.
/// Fails with `error::kBadArgument` or `error::kWrongEntityType`.
BODY* copy_faces(std::span<FACE* const> faces);

}  // namespace VEK::ops
