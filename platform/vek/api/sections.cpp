/*
 * Slices bodies, finds the parts of an entity at a point, and gives access to intersections, iso
 * lines, perpendicular feet and curve points. The work runs inside call wrappers, so failures come
 * back as outcomes. `KAPI_SLICE` carries state between calls: `get_parents` searches the two
 * bodies given to the last `do_slice`, so it has to come after it.
 */
#include "platform/vek/api/sections.h"

#include "platform/vek/engine/conversion.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/entityList.h"
#include "platform/vek/model/evaluate.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/containment.h"
#include "platform/vek/ops/curves/polyline.h"
#include "platform/vek/ops/distance.h"
#include "platform/vek/ops/intersect/sections.h"
#include "platform/vek/ops/slice.h"

namespace VEK {
namespace {

void append(std::vector<EDGE*>& edges, const std::vector<EDGE*>& more) {
    edges.insert(edges.end(), more.begin(), more.end());
}

}  // namespace

outcome KAPI_SLICE::do_slice(const BODY* first, const BODY* second, BODY*& slice) {
    // Set before the slicing, so the bodies are replaced even when that fails.
    first_ = first;
    second_ = second;
    slice = nullptr;
    return api_call([&] { slice = ops::slice(first, second); });
}

outcome KAPI_SLICE::get_parents(const EDGE* edge, ENTITY*& of_first, ENTITY*& of_second) const {
    return api_call([&] {
        require_alive(edge);
        require(first_ && second_, error::kBadState);
        // Parents are found by geometry: the entity of each body nearest to the middle of the
        // edge. The middle is used since an end may lie where several faces meet. For a range from
        // 0 to 4 the edge is evaluated at 2.
        const position middle = point_at(edge, edge->param_range().mid());
        of_first = ops::nearest_point(first_, middle).entity;
        of_second = ops::nearest_point(second_, middle).entity;
    });
}

outcome KAPI_INTERSECT_TEST::find_by_point(const position& point, const ENTITY* entity, EntityKind kind,
                                           double tolerance, ENTITY_LIST& found, ENTITY_LIST& nearest) {
    return api_call([&] {
        require_alive(entity);
        require(point.is_finite());
        // A tolerance of 0 or below still gives a reach of `resabs`.
        const double reach = std::max(tolerance, resabs);
        const transf placement = transform_of(entity);
        for (ENTITY* part : entity_and_below(entity)) {
            // A cheap test before the costly search for the nearest point. The box is widened in
            // the part's own space and then placed by the entity's transform, since `point` is not
            // in that space.
            if (part->kind() != kind ||
                !(engine::from_engine(engine::bounds_of(part)).widened(resfit) * placement)
                     .contains(point, reach))
                continue;
            const closest_approach approach = ops::nearest_point(part, point);
            // A point inside the box can still be far from the part. With a tolerance of 0.01, a
            // part whose nearest point is 0.5 away is passed over.
            if (!is_equal(approach.point, point, reach)) continue;
            found.add(part);
            nearest.add(approach.entity);
        }
    });
}

outcome KAPI_LEGACY::edge_face_int(const EDGE* edge, const FACE* face, ENTITY_LIST& found) {
    return api_call([&] { found.add_all(ops::intersect_edge_face(edge, face)); });
}

outcome KAPI_LEGACY::face_face_int(const FACE* first, const FACE* second, BODY*& section) {
    return api_call([&] {
        require_alive(first);
        require_alive(second);
        section = ops::intersect_faces(first, second);
    });
}

outcome KAPI_LEGACY::intersect_face_surfaces(const FACE* first, const FACE* second,
                                             std::vector<EDGE*>& edges) {
    return api_call([&] { append(edges, ops::intersect_face_surfaces(first, second)); });
}

outcome KAPI_LEGACY::build_face_u_isolines(double v, const FACE* face, std::vector<EDGE*>& edges) {
    // Along such a line u varies and v is fixed, so the axis is u and the value is v. The v lines
    // below mirror this.
    return api_call([&] { append(edges, ops::iso_lines(face, par_axis::u, v)); });
}

outcome KAPI_LEGACY::build_face_v_isolines(double u, const FACE* face, std::vector<EDGE*>& edges) {
    return api_call([&] { append(edges, ops::iso_lines(face, par_axis::v, u)); });
}

outcome KAPI_LEGACY::closest_point_normal_to_face(const position& point, const FACE* face, position& foot,
                                                  bool within_face) {
    return api_call([&] {
        require_alive(face);
        require(face->equation(), error::kFaceWithoutSurface);
        // The surface is defined in the face's own space. For a face moved by (10, 0, 0), the
        // point (12, 0, 5) becomes (2, 0, 5); a foot at (2, 0, 0) is returned as (12, 0, 0).
        const position local = point * transform_of(face).inverse();
        const surface_foot nearest = face->equation()->point_perp(local);
        // The nearest point need not be a perpendicular foot, for example at the border of a
        // surface. The cross product vanishes only if the offset is parallel to the normal: (0.1,
        // 0, 5) against (0, 0, 1) gives length 0.1 and fails. A point on the surface has a zero
        // offset and passes.
        require(
            cross(local - nearest.point, face->equation()->evaluate_normal(nearest.param)).is_zero(resfit),
            error::kNotFound);
        // A foot on the boundary is accepted, as only the outside is refused. `foot` is assigned
        // after both tests, so a failure leaves it unchanged.
        require(!within_face || ops::containment_of(nearest.point, face) != point_containment::kOutside,
                error::kNotFound);
        foot = nearest.point * transform_of(face);
    });
}

outcome KAPI_LEGACY::facet_curve(const curve& path, double from, double to, double tolerance, int max_points,
                                 std::vector<position>& points) {
    return brief_call([&] {
        // The tolerance and the limit on points only affect the choice of parameters. The new
        // points go behind those already in `points`.
        for (const double t : ops::polyline_params(path, from, to, tolerance, max_points))
            points.push_back(path.evaluate(t));
    });
}

}  // namespace VEK
