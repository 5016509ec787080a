#pragma once

#include <utility>
#include <vector>

#include "platform/vek/math/outcome.h"
#include "platform/vek/math/transf.h"
#include "platform/vek/model/fwd.h"

namespace VEK {

/// Tight boxes, where the body's transform puts an entity. An empty body has the empty box; what is unbounded
/// has none, and fails. A failed call writes nothing.
namespace KAPI_BBOX {

/// Of a topological entity, or of a point, curve or surface entity.
outcome get_box(const ENTITY* entity, box& bounds);
outcome get_box(const ENTITY_LIST& entities, box& bounds);
outcome get_box(const curve& equation, box& bounds);
outcome get_box(const surface& equation, box& bounds);

}  // namespace KAPI_BBOX

/// The point of `entity` that lies farthest along each of `directions`.
outcome api_ACD_entity_extrema(const ENTITY* entity, const std::vector<unit_vector>& directions,
                               std::vector<position>& points);

namespace KAPI_LEGACY {

/// The tight box of the entities in the frame with its origin at `origin` and its x and y axes towards
/// `x_point` and `y_point`: `low` and `high` are its corners in that frame. The y axis is made square to x.
outcome get_coord_system_bounding_box(const ENTITY_LIST& entities, const position& origin,
                                      const position& x_point, const position& y_point, position& low,
                                      position& high);

}  // namespace KAPI_LEGACY

/// The smallest box or cylinder, in any direction, round some entities.
class KAPI_BOUNDING_VOLUME {
public:
    using PlacedEntities = std::vector<std::pair<const ENTITY*, transf>>;

    explicit KAPI_BOUNDING_VOLUME(const ENTITY* entity) : entities_{{entity, {}}} {}
    explicit KAPI_BOUNDING_VOLUME(PlacedEntities entities) : entities_(std::move(entities)) {}

    /// `placement` takes `extent` to where the entities are.
    outcome compute_minimum_oriented_bounding_box(box& extent, transf& placement) const;
    outcome compute_minimum_oriented_bounding_cylinder(position& base, unit_vector& axis, double& height,
                                                       double& radius) const;

private:
    PlacedEntities entities_;
};

}  // namespace VEK

namespace KAPI_LEGACY = VEK::KAPI_LEGACY;

namespace KAPI_BBOX = VEK::KAPI_BBOX;
using VEK::KAPI_BOUNDING_VOLUME;
