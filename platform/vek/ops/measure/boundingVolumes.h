#pragma once

#include <span>

#include "platform/vek/ops/measure/extremes.h"

// The volume always holds the entities and touches them. Its direction is the best that a search finds which
// starts from their own axes and normals and from all round the sphere. Both fail for entities without
// points.
namespace VEK::ops {

struct PlacedEntity {
    const ENTITY* entity;
    /// Applied after the pending transform of the entity's body.
    transf placement;
};

struct OrientedBox {
    box extent;
    /// A rotation, from the box's own axes.
    transf placement;
};

struct BoundingCylinder {
    position base;
    unit_vector axis;
    double height = 0;
    double radius = 0;
};

/// Fails with `error::kBadArgument`.
OrientedBox minimum_box(std::span<const PlacedEntity> entities);
/// Fails with `error::kBadArgument`.
BoundingCylinder minimum_cylinder(std::span<const PlacedEntity> entities);

}  // namespace VEK::ops
