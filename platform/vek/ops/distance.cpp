/*
 * Distances come from one OpenCASCADE extrema search between two placed shapes, whose answer is
 * then translated back into model terms. Each entity is broken into loose parts and regrouped as a
 * compound for the search. The object that built the compound then maps the supporting part found
 * there to the entity owning it. A query point takes the same path as a one-vertex shape.
 */
#include "platform/vek/ops/distance.h"

#include <algorithm>

#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>

#include "platform/vek/engine/conversion.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/model/walk.h"

namespace VEK::ops {

namespace {

/// The placed faces, edges and vertices of an entity, with no solid round them.
class Skin {
public:
    explicit Skin(const ENTITY* entity)
        : entity_(entity), parts_(engine::parts_in(engine::placed_shape_of(entity))) {
        require(!parts_.empty());
    }

    // Loose parts matter here: given a solid, the search reports zero distance for a point inside
    // it.
    TopoDS_Shape shape() const { return engine::compound_of(parts_); }

    /// A placed shape lists its parts in the order of the entity's own.
    closest_approach approach(const gp_Pnt& point, const TopoDS_Shape& support) const {
        // The position in the list links the two shapes: a support that is third among the placed
        // parts is read as `at(2)` of the unplaced ones, which the index knows.
        const auto part = std::ranges::find_if(parts_, [&](const auto& p) { return p.IsSame(support); });
        const TopoDS_Shape own = engine::parts_in(engine::shape_of(entity_)).at(part - parts_.begin());
        return {engine::from_engine(point), engine::EntityIndex(entity_).owner(own)};
    }

private:
    const ENTITY* entity_;
    std::vector<TopoDS_Shape> parts_;
};

struct EngineApproach {
    gp_Pnt first_point, second_point;
    TopoDS_Shape first_support, second_support;
};

EngineApproach approach_of(const TopoDS_Shape& first, const TopoDS_Shape& second) {
    return engine::guarded([&] {
        const BRepExtrema_DistShapeShape search(first, second, Extrema_ExtFlag_MIN, Extrema_ExtAlgo_Grad,
                                                engine::progress());
        // Solutions are numbered from 1, so there must be one before any is read; among equally
        // near ones the first is taken.
        require(search.IsDone() && search.NbSolution() > 0, error::kFailed);
        return EngineApproach{search.PointOnShape1(1), search.PointOnShape2(1), search.SupportOnShape1(1),
                              search.SupportOnShape2(1)};
    });
}

}  // namespace

NearestPoints nearest_points(const ENTITY* first, const ENTITY* second) {
    const Skin first_skin(first), second_skin(second);
    const EngineApproach found = approach_of(first_skin.shape(), second_skin.shape());
    return {first_skin.approach(found.first_point, found.first_support),
            second_skin.approach(found.second_point, found.second_support)};
}

closest_approach nearest_point(const ENTITY* entity, const position& point) {
    require(point.is_finite());
    const Skin skin(entity);
    const EngineApproach found =
        approach_of(skin.shape(), BRepBuilderAPI_MakeVertex(engine::to_engine(point)));
    return skin.approach(found.first_point, found.first_support);
}

bool comes_within(const ENTITY* entity, const position& point, double radius) {
    // The box test spares distant points the costly search; `resfit` widens only this test, and
    // the measured distance must still not exceed `radius`.
    const box bounds = engine::from_engine(engine::bounds_of(entity)) * transform_of(entity);
    return bounds.contains(point, radius + resfit) &&
           distance(point, nearest_point(entity, point).point) <= radius;
}

}  // namespace VEK::ops
