#pragma once

#include "platform/vek/model/classification.h"

// Distances to the faces, edges and vertices of entities, whatever material those enclose. Pending
// transforms count. Each fails for an entity that has none of the three.
namespace VEK::ops {

struct NearestPoints {
    closest_approach first;
    closest_approach second;

    double distance() const { return VEK::distance(first.point, second.point); }
    bool touch() const { return distance() <= resabs; }
};

/// Fails with `error::kBadArgument`, `error::kFailed`, `error::kNullInput` or `error::kWrongEntityType`.
NearestPoints nearest_points(const ENTITY* first, const ENTITY* second);

/// Fails with `error::kBadArgument`, `error::kFailed`, `error::kNullInput` or `error::kWrongEntityType`.
closest_approach nearest_point(const ENTITY* entity, const position& point);

bool comes_within(const ENTITY* entity, const position& point, double radius);

}  // namespace VEK::ops
