/*
 * Answers queries about surfaces, curves, faces, edges and rays, mostly by passing them to `ops`
 * and copying the results out. KAPI_ISS keeps its results in members, while the others write to
 * the caller's variables. Two queries have logic of their own: `same_curve` uses `covers` in both
 * directions, and `intersect_three_surfaces` meets two surfaces first and then brings in the
 * third.
 */
#include "platform/vek/api/intersectors.h"

#include "platform/vek/geometry/coincidence.h"
#include "platform/vek/geometry/surfaces.h"
#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/curves/derivedCurves.h"
#include "platform/vek/ops/intersect/curveCurve.h"
#include "platform/vek/ops/intersect/ray.h"
#include "platform/vek/ops/intersect/surfaceSurface.h"
#include "platform/vek/ops/measure/matching.h"

namespace VEK {
namespace {

/// For curves on one line, ellipse or spline: whether `outer` reaches as far as `inner`.
bool covers(const curve& outer, const curve& inner, double tolerance) {
    // Tests one direction only: a quarter of a circle is covered by the half that contains it, but
    // not the other way round.
    const interval range = inner.param_range();
    if (range.bounded()) {
        return std::ranges::all_of(inner.sample(range), [&](const position& point) {
            return outer.test_point_tol(point, tolerance);
        });
    }
    // An infinite end cannot be evaluated, so a far parameter stands in for it. A half-line from 0
    // is tested at 0 and at `kFar`.
    constexpr double kFar = 1 / resabs;
    return std::ranges::all_of(std::array{range.clamp(-kFar), range.clamp(kFar)}, [&](double t) {
        const position point = inner.evaluate(t);
        // Only the gap along the curve counts. Far out, a tiny difference in direction grows into
        // a wide sideways gap, which says nothing about reach. If `outer` ends at 5, its nearest
        // point is about `kFar` - 5 short, and the test fails. That the curves share a line must
        // be known beforehand.
        return std::abs(dot(outer.point_perp(point).point - point, inner.evaluate_tangent(t))) <= tolerance;
    });
}

}  // namespace

// Both lists are emptied first, so a failed call leaves no results of an earlier one.
outcome KAPI_ISS::compute() {
    curves_.clear();
    points_.clear();
    return api_call([&] {
        require(first_ && second_, error::kNullInput);
        ops::SurfaceIntersection result = ops::intersect_surfaces(*first_, *second_, region_, tolerance_);
        curves_ = std::move(result.curves);
        points_ = std::move(result.points);
    });
}

outcome KAPI_ICC::same_curve(bool& same) const {
    return brief_call([&] {
        require(first_ && second_, error::kNullInput);
        const double tolerance = std::max(tolerance_, resmch);
        // Between two bounded curves the samples in `covers` settle the matter, whatever the types
        // of the curves. With an unbounded one they do not, so `compare_curves` must first find
        // the two coincident.
        const bool finite = first_->param_range().bounded() && second_->param_range().bounded();
        same = (finite || compare_curves(*first_, *second_, tolerance) != coincidence::none) &&
               covers(*first_, *second_, tolerance) && covers(*second_, *first_, tolerance);
    });
}

outcome KAPI_MATCH_FACES::compute_matches(std::vector<std::pair<FACE*, FACE*>>& faces,
                                          std::vector<std::pair<EDGE*, EDGE*>>* edges) const {
    return api_call([&] {
        const auto face_pairs = ops::matching_faces(first_, second_, tolerance_, placed_);
        if (edges)
            std::ranges::copy(ops::matching_edges(first_, second_, tolerance_, placed_),
                              std::back_inserter(*edges));
        // The faces are handed out last, so if the matching of edges fails, neither list has been
        // touched.
        std::ranges::copy(face_pairs, std::back_inserter(faces));
    });
}

outcome KAPI_INTERSECT_TEST::ray_test(const position& start, const unit_vector& direction, double radius,
                                      int max_hits, std::span<ENTITY* const> targets,
                                      std::vector<ENTITY*>& hits, std::vector<double>& distances) {
    return api_call([&] {
        std::vector<ops::RayHit> found = ops::fire_ray({start, direction, radius}, targets);
        // Zero or less means no limit. With 5 hits and a limit of 2, the first 2 in the order of
        // `fire_ray` stay.
        if (max_hits > 0 && std::ssize(found) > max_hits) found.resize(max_hits);
        for (const ops::RayHit& hit : found) {
            hits.push_back(hit.entity);
            distances.push_back(hit.distance);
        }
    });
}

outcome KAPI_LEGACY::intersect_edge_curves(const EDGE* first, const EDGE* second, bool overlap_ends,
                                           std::vector<position>& points, std::vector<double>& first_params,
                                           std::vector<double>& second_params, double reach) {
    return api_call([&] {
        require_alive(first);
        require_alive(second);
        const std::unique_ptr<curve> a = ops::curve_of_edge(first, true);
        const std::unique_ptr<curve> b = ops::curve_of_edge(second, true);
        *a *= transform_of(first);
        *b *= transform_of(second);
        // The widest of the three applies: a reach of 0 with edge tolerances of 0.01 and 0.002
        // gives 0.01.
        const double tolerance = std::max({reach, first->tolerance(), second->tolerance()});
        for (const ops::CurveContact& contact :
             ops::intersect_curves({*a, a->param_range()}, {*b, b->param_range()}, tolerance)) {
            if (contact.bounds_overlap && !overlap_ends) continue;
            points.push_back(contact.point);
            first_params.push_back(contact.first);
            second_params.push_back(contact.second);
        }
    });
}

outcome KAPI_LEGACY::intersect_three_surfaces(const surface* first, const surface* second,
                                              const surface* third, std::vector<position>& points) {
    return api_call([&] {
        require(first && second && third, error::kNullInput);
        // The simplest two give the simplest curves.
        std::array surfaces{first, second, third};
        std::ranges::stable_sort(surfaces, {}, &surface::get_type);
        const ops::SurfaceIntersection common = ops::intersect_surfaces(*surfaces[0], *surfaces[1]);
        std::vector<position> found;
        const auto keep = [&](const position& point) {
            // Two paths that cross on the third surface give the same point twice, and it is kept
            // once.
            if (std::ranges::none_of(found, [&](const position& known) { return is_equal(known, point); }))
                found.push_back(point);
        };
        for (const std::unique_ptr<curve>& path : common.curves)
            std::ranges::for_each(ops::intersect_curve_surface(*path, *surfaces[2]), keep);
        // Where two surfaces merely touch there is no path to follow, so such a point is tested
        // against the third surface directly.
        for (const position& point : common.points) {
            if (surfaces[2]->test_point_tol(point)) keep(point);
        }
        // Appended only when all is found. Points that the caller's list held before are not
        // compared with the new ones.
        points.insert(points.end(), found.begin(), found.end());
    });
}

}  // namespace VEK
