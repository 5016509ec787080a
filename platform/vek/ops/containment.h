#pragma once

#include <vector>

#include "platform/vek/math/interval.h"
#include "platform/vek/model/classification.h"

// Where points and curves lie to an entity. They are given in the entity's own space, before its body's
// pending transform.
namespace VEK::ops {

/// A point is inside a face or an edge when it lies on it, away from its boundary. It is inside a body, lump
/// or shell when it lies in its material; sheets and wires are all boundary.
/// Fails with `error::kFaceWithoutSurface`, `error::kUnsupported` or `error::kWrongEntityType`.
point_containment containment_of(const position& point, const ENTITY* entity);

shell_type type_of(const SHELL* shell);

/// A repeatable point strictly inside a face or an edge, or that of a vertex.
/// Fails with `error::kFailed`, `error::kUnsupported` or `error::kWrongEntityType`.
position inner_point_of(const ENTITY* entity);

struct Stretch {
    interval range;
    point_containment containment;
};

/// Divides a finite `range` of `path` into the longest stretches that lie alike.
/// Fails with `error::kFailed`, `error::kNullInput` or `error::kWrongEntityType`.
std::vector<Stretch> stretches_of(const curve& path, const interval& range, const ENTITY* entity);

/// How `edge` lies to another edge, a face, or anything larger. Pending transforms count.
/// Fails with `error::kBadArgument`, `error::kEdgeWithoutCurve`, `error::kFailed`, `error::kNullInput` or
/// `error::kWrongEntityType`.
edge_overlap_type overlap_of(const EDGE* edge, const ENTITY* other);

}  // namespace VEK::ops
