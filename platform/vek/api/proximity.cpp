/*
 * Answers distance, containment and extremum questions in world space, checking that the entities
 * are alive before the `ops` functions measure them. Distances between boundaries do not show that
 * one entity lies within another, so `KAPI_ENTITY_DISTANCE` adds a test for material, which
 * `KAPI_DISTANCE` leaves out. The two signature functions are a pair: one picks a point in an
 * entity, and the other finds the entity of a body that holds such a point.
 */
#include "platform/vek/api/proximity.h"

#include <algorithm>

#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/containment.h"
#include "platform/vek/ops/distance.h"
#include "platform/vek/ops/measure/extremes.h"

namespace VEK {

namespace {

point_containment placed_containment(const position& point, const ENTITY* entity) {
    require(point.is_finite());
    // The test runs in the entity's own space, so the pending transform is undone on the point
    // first. For a body moved by 10 along x, a world point at x = 12 is tested at x = 2.
    return ops::containment_of(point * transform_of(entity).inverse(), entity);
}

bool is_in_material(const position& point, const ENTITY* entity) {
    // Kinds ranked after the shell are refused because `kInside` means something else for them: a
    // point on a face is inside it without being in any material. A point on the boundary does not
    // count either.
    return entity->kind() <= EntityKind::kShell &&
           placed_containment(point, entity) == point_containment::kInside;
}

/// A point of `inner` that lies in the material of `outer`, where their boundaries do not meet.
std::optional<closest_approach> enclosed_point(const ENTITY* inner, const ENTITY* outer) {
    if (outer->kind() > EntityKind::kShell) return std::nullopt;
    std::vector<const ENTITY*> parts{inner};
    // The lumps of a body can lie apart, one within `outer` and another outside it, so each is
    // tried separately.
    if (const BODY* body = entity_cast<BODY>(inner)) parts.assign(body->lumps().begin(), body->lumps().end());
    // One point settles a whole part: as the boundaries do not meet, a connected part is either
    // entirely in the material or entirely out of it.
    for (const ENTITY* part : parts) {
        const std::vector<VERTEX*> vertices = vertices_of(part);
        // A part can have no vertices, as with a full sphere, and then its first face supplies the
        // point.
        ENTITY* witness = vertices.empty() ? static_cast<ENTITY*>(faces_of(part).at(0)) : vertices.front();
        const position point = ops::inner_point_of(witness) * transform_of(witness);
        if (is_in_material(point, outer)) return closest_approach{point, witness};
    }
    return std::nullopt;
}

template <class Kind>
ENTITY* holder_of(const position& point, const BODY* body) {
    // The first boundary hit is only held in reserve while the search goes on for a strict one. A
    // point on the edge between two faces gives the first of them, but a later candidate that has
    // the point inside still wins.
    ENTITY* on_boundary = nullptr;
    for (Kind* candidate : collect<Kind>(body)) {
        const point_containment containment = placed_containment(point, candidate);
        if (containment == point_containment::kInside) return candidate;
        if (containment == point_containment::kOnBoundary && !on_boundary) on_boundary = candidate;
    }
    require(on_boundary, error::kNotFound);
    return on_boundary;
}

}  // namespace

outcome KAPI_ENTITY_DISTANCE::compute_distance(const position& point, closest_approach& approach) const {
    return api_call([&] {
        require_alive(entity_);
        // The material test is made only for a solid measurement; otherwise a point deep inside
        // still gets the nearest point of the boundary.
        approach = solid_ && is_in_material(point, entity_) ? closest_approach{point}
                                                            : ops::nearest_point(entity_, point);
    });
}

outcome KAPI_ENTITY_DISTANCE::compute_distance(const ENTITY* other, closest_approach& on_this,
                                               closest_approach& on_other) const {
    return api_call([&] {
        require_alive(entity_);
        require_alive(other);
        ops::NearestPoints nearest = ops::nearest_points(entity_, other);
        // Boundaries that stay apart may still belong to nested entities, so each is tried inside
        // the other. On a hit both approaches take the same point, which makes `touch()` true
        // below, and only the side that supplied the point names an entity.
        if (!nearest.touch()) {
            if (const auto inside = enclosed_point(entity_, other))
                nearest = {*inside, {inside->point}};
            else if (const auto held = enclosed_point(other, entity_))
                nearest = {{held->point}, *held};
        }
        // The approaches are written before the check, so that the caller learns where the contact
        // is even though the call then fails.
        on_this = nearest.first;
        on_other = nearest.second;
        require(!nearest.touch(), error::kTouching);
    });
}

outcome KAPI_ENTITY_DISTANCE::compute_extremum(const unit_vector& direction,
                                               closest_approach& approach) const {
    return api_call([&] {
        require_alive(entity_);
        // Along a zero direction no point would be farther than another.
        require(direction.is_finite() && !direction.is_zero());
        const ops::Extremes extremes(entity_);
        require(!extremes.empty());
        approach = {extremes.farthest(direction)};
    });
}

outcome KAPI_DISTANCE::calc(const ENTITY* entity, const position& point, position& closest,
                            double& distance) {
    return api_call([&] {
        require_alive(entity);
        // The result waits in a local so that the distance is still measured from the original
        // point when the caller passes one variable as both `point` and `closest`.
        const position nearest = ops::nearest_point(entity, point).point;
        distance = VEK::distance(point, nearest);
        closest = nearest;
    });
}

outcome KAPI_DISTANCE::calc(const ENTITY* first, const ENTITY* second, position& on_first,
                            position& on_second, double& distance) {
    return api_call([&] {
        require_alive(first);
        require_alive(second);
        const ops::NearestPoints nearest = ops::nearest_points(first, second);
        on_first = nearest.first.point;
        on_second = nearest.second.point;
        distance = nearest.distance();
    });
}

outcome KAPI_DISTANCE::is_within(const ENTITY* entity, const position& point, double radius, bool& within) {
    return api_call([&] {
        require_alive(entity);
        // The comparison also turns away a radius that is not a number.
        require(radius > 0 && point.is_finite());
        within = ops::comes_within(entity, point, radius);
    });
}

namespace KAPI_INTERSECT_TEST {

outcome point_containment_test(const position& point, const ENTITY* entity, point_containment& containment) {
    return api_call([&] {
        require_alive(entity);
        containment = placed_containment(point, entity);
    });
}

outcome create_entity_signature(const ENTITY* entity, position& point) {
    return api_call([&] {
        require_alive(entity);
        // The point goes out in world space because `resolve_entity_signature` undoes the
        // transform again before testing.
        point = ops::inner_point_of(entity) * transform_of(entity);
    });
}

outcome resolve_entity_signature(const position& point, const BODY* body, signature_kind kind,
                                 ENTITY*& entity) {
    return api_call([&] {
        require_alive(body);
        // Any kind other than face or edge is looked up as a vertex.
        entity = kind == signature_kind::kFace   ? holder_of<FACE>(point, body)
                 : kind == signature_kind::kEdge ? holder_of<EDGE>(point, body)
                                                 : holder_of<VERTEX>(point, body);
    });
}

}  // namespace KAPI_INTERSECT_TEST

outcome KAPI_LEGACY::compute_edge_overlap(const EDGE* edge, const ENTITY* other, edge_overlap_type& kind) {
    return api_call([&] {
        require_alive(edge);
        require_alive(other);
        kind = ops::overlap_of(edge, other);
    });
}

outcome KAPI_LEGACY::closest_point_on_edge(const position& point, const EDGE* edge, position& closest) {
    // The null test has to precede the look at the curve. Whether the edge is alive is left to
    // `calc`.
    if (!edge) return outcome(error::kNullInput);
    if (!edge->equation()) return outcome(error::kEdgeWithoutCurve);
    double distance = 0;
    return KAPI_DISTANCE::calc(edge, point, closest, distance);
}

outcome KAPI_LEGACY::find_nearest_vertex(const BODY* body, const position& point, VERTEX*& vertex) {
    return brief_call([&] {
        require_alive(body);
        const std::vector<VERTEX*> vertices = vertices_of(body);
        // `std::ranges::min` must not be given an empty range.
        require(!vertices.empty(), error::kNotFound);
        const transf placement = body->transform();
        // Vertex coordinates are in the body's space, so each is placed in the world before it is
        // measured. The first of equals wins: distances of 4, 2 and 2 give the second vertex.
        vertex = std::ranges::min(vertices, {},
                                  [&](const VERTEX* v) { return distance(v->coords() * placement, point); });
    });
}

}  // namespace VEK
