#pragma once

#include <cstdint>

#include "platform/vek/math/outcome.h"

namespace VEK {

class surface;

namespace KAPI_GEOM_QUERY {

/// How two surfaces lie to one another.
enum class surface_relation : std::int32_t {
    coincident = 0,
    /// Parallel planes, or coaxial cylinders, cones of one half angle, concentric spheres and tori of one
    /// axis circle: each is the other moved along its normals by a constant distance.
    offset = 1,
    /// The same kind of surface, otherwise placed.
    same_kind = 2,
    unrelated = 3,
};

/// Writes the relation, and for an offset the distance from `a` to `b` along `a`'s normal (without the sense
/// of any face); 0 for coincident surfaces. `distance` is written only for those two relations.
outcome coincident_offset(const surface& a, const surface& b, surface_relation& relation, double& distance);

}  // namespace KAPI_GEOM_QUERY
}  // namespace VEK

namespace KAPI_GEOM_QUERY = VEK::KAPI_GEOM_QUERY;
