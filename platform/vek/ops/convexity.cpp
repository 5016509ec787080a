/*
 * Classifies how two faces meet along an edge, and how two edges meet at a shared end.
 * `convexity_at` compares the normals of the two faces at one point, and falls back on their
 * curvatures where the normals are parallel. `convexity_of` samples it along the edge and merges
 * the answers, while `joint_of` compares the directions in which two edges leave the joint. All of
 * them widen their angle tolerance for fitted geometry.
 */
#include "platform/vek/ops/convexity.h"

#include <algorithm>

#include "platform/vek/geometry/surface.h"
#include "platform/vek/model/evaluate.h"
#include "platform/vek/model/topology.h"

namespace VEK::ops {

namespace {

constexpr int kConvexitySamples = 9;
constexpr double kFlatCurvature = 1e-8;

/// The largest angle that still counts as none. Fitted geometry meets its neighbours only as well as it was
/// fitted, while between exact shapes even a very slight crease is meant.
double tangency_angle(bool fitted) { return fitted ? 2e-3 : 1e-5; }

bool is_fitted(const FACE* face) { return face->equation()->get_type() == surface_type::spline; }

bool is_fitted(const EDGE* edge) {
    return edge->tolerance() > 0 ||
           (edge->equation() && edge->equation()->get_type() == curve_type::intcurve);
}

bool has_two_faces(const EDGE* edge) {
    return edge->equation() && edge->coedges().size() == 2 &&
           std::ranges::all_of(edge->coedges(),
                               [](const COEDGE* use) { return use->face() && use->face()->equation(); });
}

/// The two faces of a sheet need not face the same way.
bool senses_disagree(const EDGE* edge) {
    // In a consistently oriented sheet the two uses of an edge run in opposite directions, so
    // equal flags mean that one face has to be turned over before normals are compared.
    return edge->coedges()[0]->reversed() == edge->coedges()[1]->reversed();
}

struct Side {
    unit_vector normal;
    /// Across the edge; positive where the face bends away from its normal.
    double curvature;
};

Side side_at(const FACE* face, const position& point, const unit_vector& tangent, bool turned) {
    const surface& equation = *face->equation();
    const par_pos uv = equation.param(point);
    const unit_vector normal = equation.evaluate_normal(uv);
    const principal_curvatures principal = equation.evaluate_curvatures(uv);
    const double along_first = dot(cross(normal, tangent), principal.first_direction);
    // Euler's formula for the curvature across the edge, with `along_first` as the cosine to the
    // first principal direction. With curvatures 0.5 and 0 and an angle of 60 degrees, the weight
    // is 0.25 and the result 0.125.
    const double curvature = std::lerp(principal.second, principal.first, along_first * along_first);
    return face->reversed() != turned ? Side{-normal, -curvature} : Side{normal, curvature};
}

edge_convexity coarsened(point_convexity convexity) {
    switch (convexity) {
        case point_convexity::kConvex:
            return edge_convexity::kConvex;
        case point_convexity::kConcave:
            return edge_convexity::kConcave;
        case point_convexity::kKnifeConvex:
        case point_convexity::kKnifeConcave:
            return edge_convexity::kKnife;
        default:
            return edge_convexity::kTangent;
    }
}

}  // namespace

point_convexity convexity_at(const EDGE* edge, double t) {
    using enum point_convexity;
    if (!has_two_faces(edge)) return kUnknown;

    const COEDGE* use = edge->coedge();
    const FACE* other_face = use->partner()->face();
    const position point = point_at(edge, t);
    const unit_vector tangent = tangent_at(use, use->reversed() ? -t : t);
    const Side left = side_at(use->face(), point, tangent, /*turned=*/false);
    const Side right = side_at(other_face, point, tangent, senses_disagree(edge));

    // The signed sine of the angle between the normals. On the side of a cube, normals +z and +x
    // with the tangent +y give +1, which is convex.
    const double turn = dot(cross(left.normal, right.normal), tangent);
    const bool fitted = edge->tolerance() > 0 || is_fitted(use->face()) || is_fitted(other_face);
    if (std::abs(turn) > tangency_angle(fitted)) return turn > 0 ? kConvex : kConcave;

    const double bend = left.curvature + right.curvature;
    // The sine is near zero for opposed normals too, so the sign of the dot product tells a knife
    // edge from a tangent one.
    if (dot(left.normal, right.normal) < 0) return bend <= 0 ? kKnifeConvex : kKnifeConcave;
    if (std::abs(bend) <= kFlatCurvature) return kTangentFlat;
    return bend > 0 ? kTangentConvex : kTangentConcave;
}

edge_convexity convexity_of(const EDGE* edge) {
    if (!has_two_faces(edge)) return edge_convexity::kUnknown;
    edge_convexity whole = edge_convexity::kTangent;
    for (int i = 0; i < kConvexitySamples; ++i) {
        // The samples are midpoints of nine equal parts, so the ends are never tested: a range
        // from 0 to 9 is sampled at 0.5, 1.5, up to 8.5.
        const double t = edge->param_range().interpolate((i + 0.5) / kConvexitySamples);
        const edge_convexity here = coarsened(convexity_at(edge, t));
        if (here == edge_convexity::kTangent) continue;
        if (whole != edge_convexity::kTangent && whole != here) return edge_convexity::kMixed;
        whole = here;
    }
    return whole;
}

EdgeJoint joint_of(const EDGE* first, bool at_first_start, const EDGE* second, bool at_second_start) {
    const unit_vector a = leaving_direction(first, at_first_start);
    const unit_vector b = leaving_direction(second, at_second_start);
    const double tolerance = tangency_angle(is_fitted(first) || is_fitted(second));
    // Both directions point away from the joint, so a smooth passage shows as opposite directions
    // and a cusp as equal ones.
    if (antiparallel(a, b, tolerance)) return EdgeJoint::kSmooth;
    return parallel(a, b, tolerance) ? EdgeJoint::kCusp : EdgeJoint::kCorner;
}

}  // namespace VEK::ops
