/*
 * Answers geometric questions about one edge, coedge, face, curve or surface: the handle is
 * resolved to its kernel object, the kernel evaluates, and the answer is converted back. The work
 * is done in the body's space, and a matrix touches just the finished result. Questions about a
 * point on an edge build on one another: param_curve finds the curve's parameter, edge_param gives
 * it the edge's sign, and edge_rel_param turns it into a fraction with the help of the global
 * tolerance.
 */
#include "qrx/construction/evaluators.h"

#include "platform/vek/api/makeCurve.h"
#include "platform/vek/api/massProperties.h"
#include "platform/vek/api/query.h"
#include "platform/vek/geometry/curves.h"
#include "platform/vek/model/evaluate.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "qrx/queries/definitions.h"
#include "qrx/queries/kernelPoints.h"
#include "qrx/session/conversions.h"
#include "qrx/session/results.h"

using xqrx::GetPointer;

namespace qrx {
namespace {

/// Steps of the trapezoid rule that averages surface parameters along an edge.
constexpr int kAveragingSteps = 32;

const VEK::curve* curve_of(const QRxEDGE& edge) { return GetPointer(get_curve_equation(edge)); }
const VEK::surface* surface_of(const QRxFACE& face) { return GetPointer(get_surface_equation(face)); }
// An edge without a curve gets [0, 0], so its length comes out as 0, and edge_length and
// edge_rel_param return before they touch the curve.
VEK::interval range_of(const QRxEDGE& edge) {
    return curve_of(edge) ? GetPointer(edge)->param_range() : VEK::interval(0, 0);
}

/// The origin for a null entity, whatever the matrix.
template <class Value>
auto mapped(const QRxEntityHandle& entity, const Value& value, const GqGeMatrix3d* matrix) {
    // A matrix with a translation would otherwise shift the origin that stands for no answer.
    return matrix && entity.IsNotNULL() ? *matrix * to_gqge(value) : to_gqge(value);
}

// `point` has to be in the body's space, so the callers pass positions fetched without the matrix;
// it is applied once, to the normal.
GqGeVector3d normal_on(const QRxCOEDGE& coedge, const GqGePoint3d& point, const GqGeMatrix3d* matrix) {
    if (coedge.IsNULL()) return {};
    return mapped(coedge, qrxVEK::face_normal(GetPointer(coedge)->face(), to_kernel(point)), matrix);
}

/// The point at `distance` from one end; none beyond the other.
std::optional<VEK::position> point_at_length(const QRxEDGE& edge, double distance, bool fromEnd) {
    std::unique_ptr<VEK::curve> path;
    if (!KAPI_MAKE_CURVE::from_edge(GetPointer(edge), true, path).ok()) return {};
    const double wanted = fromEnd ? -distance : distance;
    double reached = 0;
    const double t =
        path->length_param(fromEnd ? range_of(edge).high() : range_of(edge).low(), wanted, &reached);
    // length_param reports how far it got. If 12 is wanted and just 10 can be reached, the
    // difference of 2 means no point. Written as a negation, the test also rejects a NaN.
    if (!(std::abs(wanted - reached) <= VEK::resabs)) return {};
    return path->evaluate(t);
}

NormalType sense_of(const SHELL* shell) {
    const auto is_paired = [](const COEDGE* coedge) {
        return coedge->partner() && coedge->partner()->reversed() != coedge->reversed();
    };
    double volume = 0, achieved = 0;
    // An open shell skips the computation and keeps a volume of 0, which becomes kUnknown. all_of
    // also holds for a shell without coedges, so such a shell is measured.
    if (std::ranges::all_of(VEK::coedges_of(shell), is_paired))
        KAPI_MASSPROP(shell).compute_volume(volume, achieved).ignore();
    // The sign of the volume tells the sense: 8 means kOutward and -8 kInward. 0 and NaN fail both
    // comparisons.
    return volume > 0 ? NormalType::kOutward : volume < 0 ? NormalType::kInward : NormalType::kUnknown;
}

/// Appends `measure` of the principal curvatures at the first `count` points, or `fill` where there are none.
template <class Measure>
void sample_curvatures(const QRxFACE& face, int count, const ObeVector<GqGePoint3d>& points,
                       ObeVector<double>& values, double fill, Measure measure) {
    const VEK::surface* surface = surface_of(face);
    // Stops at the shorter of `count` and the list: 5 with three points appends three values. What
    // `values` already holds stays in front.
    for (int i = 0; i < count && i < std::ssize(points); ++i) {
        const double value =
            surface ? measure(surface->evaluate_curvatures(surface->param(to_kernel(points[i])))) : fill;
        values.push_back(std::isfinite(value) ? value : fill);
    }
}

}  // namespace

// Read from the vertex and not evaluated on the curve, so coedges that start in the same vertex
// give exactly the same point.
GqGePoint3d coedge_start_position(const QRxCOEDGE& coedge) {
    return coedge.IsNULL() ? GqGePoint3d()
                           : to_gqge(qrxVEK::get_vertex_position(GetPointer(coedge)->start()));
}

GqGePoint3d coedge_end_position(const QRxCOEDGE& coedge) {
    return coedge.IsNULL() ? GqGePoint3d() : to_gqge(qrxVEK::get_vertex_position(GetPointer(coedge)->end()));
}

GqGePoint3d coedge_mid_position(const QRxCOEDGE& coedge) {
    return to_gqge(qrxVEK::coedge_mid_position(GetPointer(coedge)));
}

GqGePoint3d coedge_param_position(const QRxCOEDGE& coedge, double t) {
    return to_gqge(qrxVEK::coedge_param_position(GetPointer(coedge), t));
}

GqGeVector3d coedge_start_direction(const QRxCOEDGE& coedge, const GqGeMatrix3d* matrix) {
    return mapped(coedge, qrxVEK::coedge_start_direction(GetPointer(coedge)), matrix);
}

GqGeVector3d coedge_mid_direction(const QRxCOEDGE& coedge, const GqGeMatrix3d* matrix) {
    return mapped(coedge, qrxVEK::coedge_mid_direction(GetPointer(coedge)), matrix);
}

GqGeVector3d coedge_end_direction(const QRxCOEDGE& coedge, const GqGeMatrix3d* matrix) {
    return mapped(coedge, qrxVEK::coedge_end_direction(GetPointer(coedge)), matrix);
}

GqGeVector3d coedge_param_direction(const QRxCOEDGE& coedge, double t, const GqGeMatrix3d* matrix) {
    return mapped(coedge, qrxVEK::coedge_param_direction(GetPointer(coedge), t), matrix);
}

GqGeVector3d coedge_position_direction(const QRxCOEDGE& coedge, const GqGePoint3d& point,
                                       const GqGeMatrix3d* matrix) {
    if (coedge.IsNULL()) return {};
    // edge_param returns the parameter in the edge's sense, while coedge_param_direction wants the
    // coedge's. On a reversed coedge 2.5 therefore becomes -2.5; otherwise the tangent would be
    // taken at another place.
    const double t = edge_param(xqrx::MakeCurrency(GetPointer(coedge)->edge()), point);
    const VEK::unit_vector tangent =
        qrxVEK::coedge_param_direction(GetPointer(coedge), GetPointer(coedge)->reversed() ? -t : t);
    return to_gqge(matrix ? tangent * make_transf(*matrix) : tangent);
}

GqGeVector3d coedge_start_normal(const QRxCOEDGE& coedge, const GqGeMatrix3d* matrix) {
    return normal_on(coedge, coedge_start_position(coedge), matrix);
}

GqGeVector3d coedge_mid_normal(const QRxCOEDGE& coedge, const GqGeMatrix3d* matrix) {
    return normal_on(coedge, coedge_mid_position(coedge), matrix);
}

GqGeVector3d coedge_end_normal(const QRxCOEDGE& coedge, const GqGeMatrix3d* matrix) {
    return normal_on(coedge, coedge_end_position(coedge), matrix);
}

GqGeVector3d coedge_param_normal(const QRxCOEDGE& coedge, double t, const GqGeMatrix3d* matrix) {
    return normal_on(coedge, coedge_param_position(coedge, t), matrix);
}

GqGePoint3d edge_start_position(const QRxEDGE& edge, const GqGeMatrix3d* matrix) {
    return mapped(edge, qrxVEK::edge_start_position(GetPointer(edge)), matrix);
}

GqGePoint3d edge_mid_position(const QRxEDGE& edge, const GqGeMatrix3d* matrix) {
    return mapped(edge, qrxVEK::edge_mid_position(GetPointer(edge)), matrix);
}

GqGePoint3d edge_end_position(const QRxEDGE& edge, const GqGeMatrix3d* matrix) {
    return mapped(edge, qrxVEK::edge_end_position(GetPointer(edge)), matrix);
}

GqGePoint3d edge_param_position(const QRxEDGE& edge, double t, const GqGeMatrix3d* matrix) {
    return mapped(edge, qrxVEK::edge_param_position(GetPointer(edge), t), matrix);
}

GqGePoint3d edge_rel_param_position(const QRxEDGE& edge, double fraction, const GqGeMatrix3d* matrix) {
    const EDGE* entity = GetPointer(edge);
    // An edge without a curve still has a position if it begins and ends in the same vertex.
    const bool has_point = curve_of(edge) || (entity && entity->start() == entity->end());
    return mapped(edge,
                  has_point ? VEK::point_at(entity, range_of(edge).interpolate(fraction)) : VEK::position(),
                  matrix);
}

GqGePoint3d edge_mid_len_position(const QRxEDGE& edge, const GqGeMatrix3d* matrix) {
    const std::optional<VEK::position> middle = point_at_length(edge, edge_length(edge) / 2, false);
    return middle ? mapped(edge, *middle, matrix) : GqGePoint3d();
}

GqGePoint3d edge_Length_position(const QRxEDGE& edge, double length, bool forward, bool reversed,
                                 const GqGeMatrix3d* matrix) {
    if (curve_of(edge) && curve_of(edge)->periodic()) {
        const double whole = edge_length(edge);
        // Wraps by the edge's own length, not the whole curve's: on an arc of length 4, a length
        // of 5 becomes 1. Without this, point_at_length would find nothing beyond the end.
        VEK::interval(0, whole).map_into_interval(length, whole);
    }
    const std::optional<VEK::position> point = point_at_length(edge, length, forward == reversed);
    return point ? mapped(edge, *point, matrix) : GqGePoint3d();
}

GqGeVector3d edge_start_direction(const QRxEDGE& edge, const GqGeMatrix3d* matrix) {
    return mapped(edge, qrxVEK::edge_start_direction(GetPointer(edge)), matrix);
}

GqGeVector3d edge_mid_direction(const QRxEDGE& edge, const GqGeMatrix3d* matrix) {
    return mapped(edge, qrxVEK::edge_mid_direction(GetPointer(edge)), matrix);
}

GqGeVector3d edge_end_direction(const QRxEDGE& edge, const GqGeMatrix3d* matrix) {
    return mapped(edge, qrxVEK::edge_end_direction(GetPointer(edge)), matrix);
}

GqGeVector3d edge_param_direction(const QRxEDGE& edge, double t, const GqGeMatrix3d* matrix) {
    return mapped(edge, qrxVEK::edge_param_direction(GetPointer(edge), t), matrix);
}

GqGeVector3d edge_rel_param_direction(const QRxEDGE& edge, double fraction, const GqGeMatrix3d* matrix) {
    return edge_param_direction(edge, range_of(edge).interpolate(fraction), matrix);
}

double edge_length(const QRxEDGE& edge) {
    return edge_length(edge, range_of(edge).low(), range_of(edge).high());
}

double edge_length(const QRxEDGE& edge, double from, double to) {
    // Cuts the request down to the edge: from 3 to 9 on a range of [0, 5] measures [3, 5].
    const VEK::interval part = range_of(edge) & VEK::interval(from, to);
    // Falling, equal or NaN bounds give 0. A null edge or one without a curve also leaves here,
    // because its range is [0, 0]; the dereferences below depend on that.
    if (!(to > from) || part.length() == 0) return 0;
    // The curve measures between its own parameters: on a reversed edge [1, 3] is [-3, -1].
    const VEK::interval on_curve = GetPointer(edge)->reversed() ? -part : part;
    return curve_of(edge)->length(on_curve.low(), on_curve.high());
}

double edge_length_param(const QRxEDGE& edge, const GqGePoint3d& point) {
    const double whole = edge_length(edge);
    if (!(whole > 0)) return 0;
    // On a periodic curve the nearest parameter may be a turn away from the range, and
    // edge_rel_param moves it back. With a bare 0.2 on a range of [5, 7], edge_length would see
    // falling bounds and answer 0.
    const double t = curve_of(edge)->periodic() ? range_of(edge).interpolate(edge_rel_param(edge, point))
                                                : edge_param(edge, point);
    // edge_length cuts at the range, so a parameter before the start gives 0 and one past the end
    // gives 1.
    return edge_length(edge, range_of(edge).low(), t) / whole;
}

double edge_param(const QRxEDGE& edge, const GqGePoint3d& point) {
    const double t = param_curve(get_curve_equation(edge), point, nullptr);
    return curve_of(edge) && GetPointer(edge)->reversed() ? -t : t;
}

double edge_param(const QRxEDGE& edge, bool atStart) {
    return atStart ? range_of(edge).low() : range_of(edge).high();
}

double edge_rel_param(const QRxEDGE& edge, const GqGePoint3d& point) {
    // This global tolerance is compared with parameters and with the fraction, not with distances,
    // and it is not the `tol` that is_point_on_edge is given.
    const double tolerance = GqGeContext::gTol.equalPoint();
    const VEK::interval range = range_of(edge);
    // Too short a range would make the division below meaningless. The [0, 0] of a missing curve
    // ends here too, before `curve` is bound.
    if (range.length() < tolerance) return 0;
    double t = edge_param(edge, point);
    const VEK::curve& curve = *curve_of(edge);
    // Shifts t by whole periods: with a period of 2 pi, 0.2 becomes about 6.483 on a range of [5,
    // 7]. If no turn falls into the range, a point on an ellipse is pinned to one end, while other
    // curves go on and may yield a fraction outside [0, 1].
    if (curve.periodic() && !range.map_into_interval(t, curve.param_period()) && curve.as<VEK::ellipse>())
        return t < range.low() ? 0 : 1;
    // Exact values let callers compare with ==. The start is tested first and wins if both ends
    // are near.
    if (std::abs(t - range.low()) < tolerance) return 0;
    if (std::abs(t - range.high()) < tolerance) return 1;
    const double fraction = (t - range.low()) / range.length();
    return std::abs(fraction - 0.5) < tolerance ? 0.5 : fraction;
}

GqGeInterval param_range_edge(const QRxEDGE& edge) {
    return edge.IsNULL() ? GqGeInterval() : to_gqge(GetPointer(edge)->param_range());
}

bool is_point_on_edge(const QRxEDGE& edge, const GqGePoint3d& point, const GqGeTol& tol) {
    const double fraction = edge_rel_param(edge, point);
    // A point off the curve has a nearest parameter too: (5, 3, 0) over a line from the origin to
    // (10, 0, 0) gives 0.5 but is 3 away. So the position is evaluated again and compared. Without
    // the null test, a null edge would match a `point` at the origin.
    return edge.IsNotNULL() && VEK::interval(0, 1).contains(fraction, VEK::resabs) &&
           point.isEqualTo(edge_rel_param_position(edge, fraction), tol);
}

bool is_point_on_edge_crv(QRxEDGE edge, const GqGePoint3d& point, const GqGeTol& tol) {
    return curve_of(edge) && curve_of(edge)->test_point_tol(to_kernel(point), tol.equalPoint());
}

GqGePoint2d GetAvgSrfParamAlongEdge(const QRxEDGE& edge, const QRxFACE& face) {
    const VEK::surface* surface = surface_of(face);
    GqGePoint2d mean;
    for (int i = 0; surface && i <= kAveragingSteps; ++i) {
        // The 1.0 keeps the division from being done in integers, which would give 0 for each step
        // but the last.
        const double t = range_of(edge).interpolate(1.0 * i / kAveragingSteps);
        const VEK::par_pos uv = surface->param(qrxVEK::edge_param_position(GetPointer(edge), t));
        // The weights add up to 1: 31 inner samples at 1/32 and the two ends at 1/64. If u rises
        // evenly from 0 to 4, its mean is 2.
        mean += to_gqge(uv).asVector() * ((i == 0 || i == kAveragingSteps ? 0.5 : 1.0) / kAveragingSteps);
    }
    return mean;
}

// QRxCURVE is the curve entity and QRxcurve its equation; the names differ by case alone, and the
// entity's overloads fetch the equation and pass it on.
GqGePoint3d eval_curve(QRxCURVE curve, double t) { return eval_curve(get_curve_equation(curve), t); }

GqGePoint3d eval_curve(QRxcurve curve, double t) {
    return curve.IsNULL() ? GqGePoint3d() : to_gqge(GetPointer(curve)->evaluate(t));
}

double param_curve(QRxCURVE curve, const GqGePoint3d& point) {
    return param_curve(get_curve_equation(curve), point, nullptr);
}

double param_curve(QRxcurve curve, const GqGePoint3d& point, double* guess) {
    return curve.IsNULL()
               ? 0
               : GetPointer(curve)->param(to_kernel(point), guess ? std::optional(*guess) : std::nullopt);
}

GqGeInterval param_range_curve(QRxCURVE curve) {
    const VEK::curve* equation = GetPointer(get_curve_equation(curve));
    return equation ? to_gqge(equation->param_range()) : GqGeInterval();
}

void reverse_param_range(GqGeInterval& range) { range = -range; }

GqGePoint3d face_position(const QRxFACE& face, const GqGePoint2d& uv) {
    return surface_of(face) ? to_gqge(surface_of(face)->evaluate(to_kernel(uv))) : GqGePoint3d();
}

GqGeVector3d face_normal(const QRxFACE& face, const GqGePoint2d& uv) {
    const GqGeVector3d normal = surface_normal(get_surface_equation(face), uv);
    // The surface's normal takes no account of the face's sense, so a reversed face has to flip it
    // here.
    return face.IsNotNULL() && GetPointer(face)->reversed() ? -normal : normal;
}

GqGeVector3d face_normal(const QRxFACE& face, const GqGePoint3d& point) {
    return to_gqge(qrxVEK::face_normal(GetPointer(face), to_kernel(point)));
}

GqGeVector3d face_normal(const QRxFACE& face, const GqGePoint3d& point, NormalType& type) {
    // Walks the shell's coedges and may compute its volume on each call, so with many points on
    // one face the overload without `type` costs less.
    if (face.IsNotNULL()) type = sense_of(GetPointer(face)->shell());
    return face_normal(face, point);
}

bool param_range_face(const QRxFACE& face, double& uLow, double& uHigh, double& vLow, double& vHigh) {
    VEK::par_box range;
    if (!KAPI_QUERY::param_range(GetPointer(face), range).ok()) return false;
    to_gqge(range.u_range()).getBounds(uLow, uHigh);
    to_gqge(range.v_range()).getBounds(vLow, vHigh);
    return true;
}

GqGePoint2d param_surface(QRxSURFACE surface, const GqGePoint3d& point, const GqGePoint2d* guess) {
    return param_surface(legacy_get_surface_equation(GetPointer(surface)), point, guess);
}

GqGePoint2d param_surface(const QRxsurface& surface, const GqGePoint3d& point, const GqGePoint2d* guess) {
    if (surface.IsNULL()) return {};
    return to_gqge(GetPointer(surface)->param(to_kernel(point),
                                              guess ? std::optional(to_kernel(*guess)) : std::nullopt));
}

GqGeVector2d param_dir_surface(QRxsurface surface, const GqGePoint2d& uv, GqGeVector3d direction) {
    if (surface.IsNULL()) return {};
    return to_gqge(
        VEK::par_dir(GetPointer(surface)->param_direction(to_kernel(uv), to_kernel_unit(direction))));
}

GqGeVector3d surface_normal(QRxsurface surface, const GqGePoint2d& uv) {
    return surface.IsNULL() ? GqGeVector3d() : to_gqge(GetPointer(surface)->evaluate_normal(to_kernel(uv)));
}

GqGeVector3d surface_normal(QRxsurface surface, const GqGePoint3d& point) {
    return surface_normal(surface, param_surface(surface, point, nullptr));
}

HuxResult eval_face_gaussian_curvatures(const QRxFACE& face, int count, const ObeVector<GqGePoint3d>& points,
                                        ObeVector<double>& values, double fill) {
    // Runs before the error is judged: without a surface the caller gets a failure and still one
    // `fill` per point.
    sample_curvatures(face, count, points, values, fill, [](const auto& k) { return k.first * k.second; });
    return result_from_outcome(
        surface_of(face) ? outcome()
                         : outcome(face.IsNULL() ? VEK::error::kNullInput : VEK::error::kFaceWithoutSurface));
}

void eval_face_max_curvatures(const QRxFACE& face, int count, const ObeVector<GqGePoint3d>& points,
                              ObeVector<double>& values) {
    sample_curvatures(face, count, points, values, 0, [](const auto& k) { return k.first; });
}

void eval_face_mean_curvatures(const QRxFACE& face, int count, const ObeVector<GqGePoint3d>& points,
                               ObeVector<double>& values) {
    // 0.5 and -0.2 average to 0.15. The fill is 0 here, so a flat point and a missing value look
    // alike.
    sample_curvatures(face, count, points, values, 0, [](const auto& k) { return (k.first + k.second) / 2; });
}

}  // namespace qrx
