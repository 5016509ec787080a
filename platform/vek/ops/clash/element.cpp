/*
 * Measures the gap between two elements and tells whether they pass through each other. Two
 * triangles are handled by direct geometry; other pairs go to the engine as shapes, which are made
 * on demand and kept. Where a cheap test cannot rule out a crossing, a section is tried first, and
 * a common point closes the gap. Otherwise the engine's distance search gives a rough pair of
 * points, which is refined by projecting back and forth. Entities are evaluated in their own
 * space, so points go through the inverse placement and back.
 */
#include "platform/vek/ops/clash/element.h"

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <gp_Pln.hxx>

#include "platform/vek/engine/conversion.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/engine/probe.h"
#include "platform/vek/engine/split.h"
#include "platform/vek/engine/transformed.h"
#include "platform/vek/model/evaluate.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/containment.h"

namespace VEK::ops::clash {
namespace {

using engine::from_engine;
using engine::to_engine;

/// Things that meet at less than this angle, in radians, only graze.
constexpr double kGrazing = 1e-3;

// A rigid motion only changes the shape's location and shares its geometry. Scaling, shearing and
// mirroring go through `engine::transformed` instead.
TopoDS_Shape placed(const TopoDS_Shape& shape, const transf& placement) {
    if (placement == transf()) return shape;
    if (!placement.is_euclidean() || placement.reflects()) return engine::transformed(shape, placement).shape;
    gp_Trsf motion = engine::to_similarity(placement).value();
    // The engine refuses a location whose scale is off by a rounding error.
    motion.SetScaleFactor(1);
    return shape.Moved(motion);
}

/// A face, or where the triangle has no area its sides or its one point.
TopoDS_Shape shape_of(const Triangle& triangle) {
    BRepBuilderAPI_MakePolygon sides;
    for (const position& corner : triangle) sides.Add(to_engine(corner));
    // No side could be made, so all three corners coincide.
    if (!sides.IsDone()) return BRepBuilderAPI_MakeVertex(to_engine(triangle[0]));
    const position centre = interpolate(1.0 / 3, interpolate(0.5, triangle[0], triangle[1]), triangle[2]);
    // The centroid is a third of each height away from the sides, so a small distance means a
    // triangle too thin for a reliable normal. The path through its three corners already covers
    // it, so the wire can stay open.
    if (distance_to_sides(triangle, centre) < resabs) return sides.Wire();
    sides.Close();
    return BRepBuilderAPI_MakeFace(gp_Pln(to_engine(centre), engine::to_direction(normal_of(triangle))),
                                   sides.Wire());
}

/// A point on each curve that two elements have in common, and the ends of those and lone points.
std::vector<position> common_points(const TopoDS_Shape& first, const TopoDS_Shape& second) {
    const TopoDS_Shape common = engine::section(first, second, error::kFailed);
    std::vector<position> points;
    for (const TopoDS_Edge& edge : engine::edges_in(common))
        points.push_back(from_engine(engine::point_along(edge, 0.5).point));
    for (const TopoDS_Vertex& vertex : engine::vertices_in(common))
        points.push_back(from_engine(BRep_Tool::Pnt(vertex)));
    return points;
}

Gap engine_gap(const TopoDS_Shape& first, const TopoDS_Shape& second) {
    const BRepExtrema_DistShapeShape search(first, second, Extrema_ExtFlag_MIN, Extrema_ExtAlgo_Grad,
                                            engine::progress());
    require(search.IsDone() && search.NbSolution() > 0, error::kFailed);
    // Solutions are numbered from 1. Several pairs of points may be equally near, and the first
    // one stands for them all.
    return {from_engine(search.PointOnShape1(1)), from_engine(search.PointOnShape2(1))};
}

/// The normal of a face or the tangent of an edge; zero on the element's boundary.
unit_vector direction_inside(const Element& element, const position& point) {
    if (!element.entity())
        return distance_to_sides(element.triangle(), point) > resabs ? normal_of(element.triangle())
                                                                     : null_unitvec;
    // At a point on the boundary `entity_at` gives an edge or a vertex instead of the element's
    // own entity. The zero direction then makes both products in `pass_through` zero, so such a
    // point does not count as a crossing.
    if (element.entity_at(point) != element.entity()) return null_unitvec;
    const position own = point * element.placement().inverse();
    if (const auto* face = entity_cast<FACE>(element.entity()))
        return transform_normal(normal_at(face, own), element.placement());
    const auto* edge = entity_cast<EDGE>(element.entity());
    return edge ? tangent_at(edge, nearest_param(edge, own)) * element.placement() : null_unitvec;
}

/// What a nearest point of an element can slide on: the surface, curve or vertex that it lies in, or the
/// triangle.
class Carrier {
public:
    Carrier(const Element& element, const ENTITY* entity)
        : element_(element), entity_(entity), to_own_(element.placement().inverse()) {}

    // For a face this is the nearest point of the whole surface, which may lie outside the face's
    // loops; callers that need a point of the face must ask `holds` as well.
    position nearest(const position& point) const {
        if (!entity_) return nearest_in(element_.triangle(), point);
        return nearest_in_own_space(point * to_own_) * element_.placement();
    }

    bool holds(const position& point) const {
        return !entity_ || containment_of(point * to_own_, entity_) != point_containment::kOutside;
    }

private:
    position nearest_in_own_space(const position& point) const {
        if (const auto* face = entity_cast<FACE>(entity_)) return face->equation()->point_perp(point).point;
        if (const auto* edge = entity_cast<EDGE>(entity_)) return point_at(edge, nearest_param(edge, point));
        // Whatever is neither a face nor an edge is taken for a vertex, without a check.
        return static_cast<const VERTEX*>(entity_)->coords();
    }

    // Only a reference, so a carrier must not outlive its element.
    const Element& element_;
    const ENTITY* entity_;
    transf to_own_;
};

/// The engine leaves its points up to 1e-4 off, and more near a pole. Projecting each onto the other's
/// carrier in turn only ever shortens the gap.
Gap polished(const Gap& rough, const Element& first, const Element& second) {
    constexpr int kMostProjections = 64;
    if (rough.is_closed()) return rough;
    // The carriers are chosen once, from the rough points: a point on an edge of a face slides
    // along that edge and not over the surface.
    const Carrier a(first, first.entity_at(rough.first)), b(second, second.entity_at(rough.second));
    Gap gap = rough;
    for (int round = 0; round < kMostProjections; ++round) {
        // The second projection starts from the new first point, not from the old one. This
        // alternation is what lets the gap shrink from round to round.
        const position on_first = a.nearest(gap.second), on_second = b.nearest(on_first);
        if (is_equal(on_first, gap.first, resnor) && is_equal(on_second, gap.second, resnor)) break;
        gap = {on_first, on_second};
    }
    const bool has_moved = gap.first != rough.first || gap.second != rough.second;
    // The result counts only if both points are still on their entities, since a surface reaches
    // beyond its face. The length is compared because under a placement that stretches unevenly,
    // the nearest point in the entity's own space need not be the nearest outside it.
    return has_moved && gap.length() <= rough.length() + resmch && a.holds(gap.first) && b.holds(gap.second)
               ? gap
               : rough;
}

/// A section costs far more than a distance, and two triangles need none.
bool needs_section(const Element& first, const Element& second) {
    // Swaps the two so that `first` has an entity, which takes at most one further call. Two
    // triangles end here with false.
    if (!first.entity()) return second.entity() && needs_section(second, first);
    const box& bounds = second.bounds();
    // Against a triangle, the sphere round its box is tested as well. If the box has a diagonal of
    // 2 and the foot is 1.5 from its middle, `first` stays outside the radius of 1 and cannot
    // cross.
    return first.bounds().overlap(bounds) &&
           (second.entity() ||
            distance(first.foot(bounds.mid()), bounds.mid()) <= bounds.diagonal().len() / 2);
}

}  // namespace

Element::Element(ENTITY* entity, const transf& placement)
    : entity_(entity), placement_(placement), bounds_(from_engine(engine::bounds_of(entity)) * placement) {
    const auto* face = entity_cast<FACE>(entity);
    // Stays false for edges and vertices, as the cast then gives null.
    bounds_material_ = face && !face->double_sided();
}

Element::Element(const Triangle& triangle, bool bounds_material)
    : triangle_(triangle),
      bounds_(box(triangle[0], triangle[1]) | box(triangle[2])),
      bounds_material_(bounds_material) {}

const TopoDS_Shape& Element::shape() const {
    if (shape_.IsNull())
        shape_ = entity_ ? placed(engine::shape_of(entity_), placement_) : shape_of(triangle_);
    return shape_;
}

position Element::farthest(const vector& direction) const {
    // A dot product is linear, so over a triangle it is greatest at a corner.
    if (!entity_)
        return std::ranges::max(triangle_, {},
                                [&](const position& p) { return dot(p.as_vector(), direction); });
    // Built on the first call, with the placement worked in. The product first undoes the entity's
    // own transform and then applies the placement.
    if (!extremes_)
        extremes_ = std::make_shared<const Extremes>(entity_, transform_of(entity_).inverse() * placement_);
    return extremes_->farthest(direction);
}

position Element::foot(const position& point) const {
    // Only a similarity keeps the nearest point nearest when it is carried between spaces. For
    // other placements the point itself is returned, at distance zero, so that `needs_section`
    // rules nothing out by mistake.
    return placement_.is_similarity() ? Carrier(*this, entity_).nearest(point) : point;
}

Element Element::moved(const transf& motion) const {
    if (!entity_)
        return {{triangle_[0] * motion, triangle_[1] * motion, triangle_[2] * motion}, bounds_material_};
    Element result(entity_, placement_ * motion);
    // Moves the shape already made instead of placing the entity's shape afresh. The extremes are
    // not passed on, since they depend on the old placement.
    result.shape_ = placed(shape(), motion);
    return result;
}

ENTITY* Element::entity_at(const position& point) const {
    if (!entity_ || entity_->kind() == EntityKind::kVertex) return entity_;
    const position own = point * placement_.inverse();
    const auto holds = [&](const ENTITY* part) {
        return containment_of(own, part) != point_containment::kOutside;
    };
    // Vertices come before edges, because the end of an edge lies on both and the lower dimension
    // must win. A point on neither is credited to the element's entity without a further test.
    const std::vector<VERTEX*> vertices = vertices_of(entity_);
    if (const auto vertex = std::ranges::find_if(vertices, holds); vertex != vertices.end()) return *vertex;
    const std::vector<EDGE*> edges = edges_of(entity_);
    if (const auto edge = std::ranges::find_if(edges, holds); edge != edges.end()) return *edge;
    return entity_;
}

Gap gap_between_uncrossed(const Element& first, const Element& second) {
    if (!first.entity() && !second.entity()) return gap_between(first.triangle(), second.triangle());
    return polished(engine_gap(first.shape(), second.shape()), first, second);
}

Gap gap_between(const TopoDS_Shape& first, const TopoDS_Shape& second) {
    const std::vector<position> common = common_points(first, second);
    // Any common point will do, as both ends of a closed gap are the same.
    return common.empty() ? engine_gap(first, second) : Gap{common.front(), common.front()};
}

Gap gap_between(const Element& first, const Element& second) {
    if (!needs_section(first, second)) return gap_between_uncrossed(first, second);
    return polished(gap_between(first.shape(), second.shape()), first, second);
}

bool pass_through(const Element& first, const Element& second) {
    const int edges =
        (entity_cast<EDGE>(first.entity()) != nullptr) + (entity_cast<EDGE>(second.entity()) != nullptr);
    // Two edges never count, even if they cross. One common point with a steep enough crossing is
    // sufficient for other pairs.
    return edges < 2 &&
           std::ranges::any_of(common_points(first.shape(), second.shape()), [&](const position& point) {
               const unit_vector a = direction_inside(first, point), b = direction_inside(second, point);
               // Both products are the sine of the angle at which the two meet, which for small
               // angles equals the angle. Two faces with parallel normals give 0, while an edge at
               // 30 degrees to a face gives 0.5, as its tangent is 60 degrees from the normal.
               return (edges == 0 ? cross(a, b).len() : std::abs(dot(a, b))) > kGrazing;
           });
}

}  // namespace VEK::ops::clash
