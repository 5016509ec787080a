#pragma once

#include "platform/vek/math/outcome.h"
#include "platform/vek/model/classification.h"

namespace VEK {

// Distances and containment. Points are in world space: pending transforms count. Nothing leaves a record.

/// Measures from one entity.
class KAPI_ENTITY_DISTANCE {
public:
    /// With `solid`, a point in the entity's material is its own closest approach; without, the nearest point
    /// of the boundary is.
    KAPI_ENTITY_DISTANCE(const ENTITY* entity, bool solid) : entity_(entity), solid_(solid) {}

    outcome compute_distance(const position& point, closest_approach& approach) const;

    /// Gives `error::kTouching` when the two touch, cross, or one lies in the other's material. The
    /// approaches are written then too, and coincide.
    outcome compute_distance(const ENTITY* other, closest_approach& on_this,
                             closest_approach& on_other) const;

    /// The point that lies farthest along `direction`; the approach names no entity.
    outcome compute_extremum(const unit_vector& direction, closest_approach& approach) const;

private:
    const ENTITY* entity_;
    bool solid_;
};

/// Distances between the faces, edges and vertices of entities. Touching is no failure.
namespace KAPI_DISTANCE {

outcome calc(const ENTITY* entity, const position& point, position& closest, double& distance);
outcome calc(const ENTITY* first, const ENTITY* second, position& on_first, position& on_second,
             double& distance);

/// Whether `entity` comes within `radius` of `point`. Quick for one that is far away.
outcome is_within(const ENTITY* entity, const position& point, double radius, bool& within);

}  // namespace KAPI_DISTANCE

namespace KAPI_INTERSECT_TEST {

/// A point is inside a face or an edge when it lies on it, away from its boundary, and inside anything larger
/// when it lies in its material.
outcome point_containment_test(const position& point, const ENTITY* entity, point_containment& containment);

/// A repeatable point strictly inside a face or an edge, or that of a vertex.
outcome create_entity_signature(const ENTITY* entity, position& point);
/// The entity of that kind in `body` that holds `point`; one that holds it strictly comes first.
outcome resolve_entity_signature(const position& point, const BODY* body, signature_kind kind,
                                 ENTITY*& entity);

}  // namespace KAPI_INTERSECT_TEST

namespace KAPI_LEGACY {

outcome compute_edge_overlap(const EDGE* edge, const ENTITY* other, edge_overlap_type& kind);

/// The point of the edge nearest to `point`. Fails only for a null edge, or one without a curve.
outcome closest_point_on_edge(const position& point, const EDGE* edge, position& closest);

/// Fails for a body without vertices.
outcome find_nearest_vertex(const BODY* body, const position& point, VERTEX*& vertex);

}  // namespace KAPI_LEGACY
}  // namespace VEK

namespace KAPI_DISTANCE = VEK::KAPI_DISTANCE;
namespace KAPI_INTERSECT_TEST = VEK::KAPI_INTERSECT_TEST;
namespace KAPI_LEGACY = VEK::KAPI_LEGACY;
using VEK::KAPI_ENTITY_DISTANCE;
