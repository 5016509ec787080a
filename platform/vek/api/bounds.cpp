/*
 * Measures how far entities and equations reach, as boxes along the axes, as extreme points, or as
 * the smallest oriented box or cylinder. Most of it rests on ops::Extremes, which finds the
 * farthest point in a given direction. Results are built in locals or returned whole before the
 * caller's variables are assigned, so a failure on the way leaves those untouched.
 */
#include "platform/vek/api/bounds.h"

#include <array>
#include <limits>

#include "platform/vek/geometry/surface.h"
#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/entityList.h"
#include "platform/vek/model/geometryEntities.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/ops/measure/boundingVolumes.h"

namespace VEK {
namespace {

box box_of(const curve& equation) {
    // A line or other endless curve has no finite box, so it must be limited first.
    require(equation.param_range().bounded());
    return equation.bound();
}

box box_of(const surface& equation) {
    require(equation.param_range().bounded());
    return ops::Extremes(equation).bound();
}

// Geometry entities are measured by their bare equation or coordinates, and anything else goes to
// Extremes as an entity. A point gives a box of no size.
box box_of(const ENTITY* entity) {
    require_alive(entity);
    if (const auto* point = entity_cast<POINT>(entity)) return box(point->coords());
    if (const auto* path = entity_cast<CURVE>(entity)) return box_of(path->equation());
    if (const auto* support = entity_cast<SURFACE>(entity)) return box_of(support->equation());
    return ops::Extremes(entity).bound();
}

std::vector<ops::PlacedEntity> placed(const KAPI_BOUNDING_VOLUME::PlacedEntities& entities) {
    std::vector<ops::PlacedEntity> result;
    for (const auto& [entity, placement] : entities) {
        // A singular placement would flatten the entity, so it is refused before the search.
        require(placement.is_regular());
        result.push_back({entity, placement});
    }
    return result;
}

}  // namespace

outcome KAPI_BBOX::get_box(const ENTITY* entity, box& bounds) {
    return brief_call([&] { bounds = box_of(entity); });
}

outcome KAPI_BBOX::get_box(const ENTITY_LIST& entities, box& bounds) {
    return brief_call([&] {
        require(!entities.empty());
        // Starts empty and grows by union, gaps included: boxes from 0 to 1 and from 3 to 4 give 0
        // to 4.
        box all;
        for (const ENTITY* entity : entities) all |= box_of(entity);
        bounds = all;
    });
}

outcome KAPI_BBOX::get_box(const curve& equation, box& bounds) {
    return brief_call([&] { bounds = box_of(equation); });
}

outcome KAPI_BBOX::get_box(const surface& equation, box& bounds) {
    return brief_call([&] { bounds = box_of(equation); });
}

outcome api_ACD_entity_extrema(const ENTITY* entity, const std::vector<unit_vector>& directions,
                               std::vector<position>& points) {
    return api_call([&] {
        const ops::Extremes extremes(entity);
        std::vector<position> found;
        // The points come in the order of the directions, one for each.
        for (const unit_vector& direction : directions) found.push_back(extremes.farthest(direction));
        points = std::move(found);
    });
}

outcome KAPI_LEGACY::get_coord_system_bounding_box(const ENTITY_LIST& entities, const position& origin,
                                                   const position& x_point, const position& y_point,
                                                   position& low, position& high) {
    return api_call([&] {
        const vector x = x_point - origin;
        // Takes away the part of y that runs along x. With x = (2, 0, 0) and y_point at (1, 3, 0)
        // from the origin, the factor is 2 / 4 and y becomes (0, 3, 0).
        const vector y = (y_point - origin) - x * (dot(y_point - origin, x) / dot(x, x));
        // Catches an x_point on the origin, and a y_point on the x axis, which leaves y without
        // length. It also covers the division above, since a NaN length fails the comparison.
        require(x.len() > resabs && y.len() > resabs);
        const std::array<unit_vector, 3> axes{normalise(x), normalise(y), normalise(cross(x, y))};
        std::array<double, 3> lows{}, highs{};
        for (int axis = 0; axis < 3; ++axis) {
            lows[axis] = std::numeric_limits<double>::max();
            // The negated maximum is needed because min() of a double is the smallest positive
            // normal value, not the lowest one.
            highs[axis] = -std::numeric_limits<double>::max();
        }
        // Without entities the starting values above would come out as the box.
        require(entities.count() > 0);
        for (ENTITY* entity : entities) {
            const ops::Extremes extremes(entity);
            for (int axis = 0; axis < 3; ++axis) {
                // The farthest point against an axis gives the low end, measured from the origin.
                // With the origin at 1 and an entity from 3 to 5 along the axis, low is 2 and high
                // is 4.
                lows[axis] = std::min(lows[axis], dot(extremes.farthest(-axes[axis]) - origin, axes[axis]));
                highs[axis] = std::max(highs[axis], dot(extremes.farthest(axes[axis]) - origin, axes[axis]));
            }
        }
        low = {lows[0], lows[1], lows[2]};
        high = {highs[0], highs[1], highs[2]};
    });
}

outcome KAPI_BOUNDING_VOLUME::compute_minimum_oriented_bounding_box(box& extent, transf& placement) const {
    return api_call([&] {
        // Entities are checked and gathered anew on each call, so the object itself never changes.
        const ops::OrientedBox result = ops::minimum_box(placed(entities_));
        extent = result.extent;
        placement = result.placement;
    });
}

outcome KAPI_BOUNDING_VOLUME::compute_minimum_oriented_bounding_cylinder(position& base, unit_vector& axis,
                                                                         double& height,
                                                                         double& radius) const {
    return api_call([&] {
        const ops::BoundingCylinder result = ops::minimum_cylinder(placed(entities_));
        base = result.base;
        axis = result.axis;
        height = result.height;
        radius = result.radius;
    });
}

}  // namespace VEK
