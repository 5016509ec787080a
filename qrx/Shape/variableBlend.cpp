/*
 * Puts rounds of varying radius on smooth chains of edges. The entry points that set rounds check
 * their input, set the active partition, build a Chain and test its outcome, then turn the host's
 * values into radius functions and pass them to the kernel with the chain's curve. Radii come
 * either from points along the chain or from distances at its two ends, which are converted by way
 * of the angle found there. make_smooth_curve stops earlier and gives the curve itself to the
 * caller. Where a ring's curve is limited to its edge, that comes before any parameter is read
 * from it.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "platform/gqge/axialSurfaces.h"
#include "platform/gqge/intersection.h"
#include "platform/vek/api/legacyBlend.h"
#include "platform/vek/geometry/curve.h"
#include "platform/vek/model/evaluate.h"
#include "platform/vek/model/topology.h"
#include "qrx/Shape/blend.h"
#include "qrx/Shape/blendAttribs.h"
#include "qrx/Shape/blendErrors.h"
#include "qrx/Shape/detail/blendFailure.h"
#include "qrx/construction/geometryValues.h"
#include "qrx/queries/kernelPoints.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/conversions.h"
#include "qrx/session/deletion.h"
#include "qrx/session/handleLists.h"
#include "qrx/session/modelerVersion.h"

namespace {

using qrx::detail::kBlendInputMissing;
using Radius = std::unique_ptr<VEK::var_radius>;

/// The first two points of a list are the ends of the chain.
constexpr int kEndPoints = 2;

// From when the curve of a ring starts at its vertex.
constexpr qrx::QRxModelerVersion kLastWithPrincipalSmoothCurve(19);
// The entry points switch at different versions. Under version 15, set_var_blends limits a ring's
// curve when not in positions mode, but make_smooth_curve leaves it alone.
constexpr qrx::QRxModelerVersion kFirstWithRingAtVertex(10);
constexpr std::int32_t kFirstPreviewWithRingAtVertex = 18;
// Lies below kFirstPreviewWithRingAtVertex yet gets the newer behaviour, so it needs a test of its
// own.
constexpr std::int32_t kCurrentPreview = -1;

using Versions = qrx::QRxSetModelerVersionBase;

/// A smooth chain of edges, and the curve by which radii are placed along it. The curve ends with the object,
/// unless it is released.
class Chain {
public:
    // A constructor cannot return the outcome, so it is kept in made. Test that before calling
    // anything that reads the curve, because curve_ is dereferenced without a check.
    explicit Chain(const ObeVector<QRxEDGE>& handles) : edges_(xqrx::GetPointers(handles)) {
        made = KAPI_LEGACY::curve_from_smooth_edges(edges_, curve_, start, end);
    }
    Chain(const Chain&) = delete;
    Chain& operator=(const Chain&) = delete;
    ~Chain() {
        if (curve_) qrx::delete_kernel_entity(curve_);
    }

    const CURVE* entity() const { return curve_; }
    const VEK::curve& curve() const { return curve_->equation(); }
    // The destructor then finds null and deletes nothing, so the receiver owns the curve. curve()
    // must not be called afterwards.
    CURVE* release() { return std::exchange(curve_, nullptr); }
    // A closed loop of several edges is not a ring here; only a lone edge on a periodic curve is.
    bool is_ring() const { return edges_.size() == 1 && curve().periodic(); }

    /// Gives the curve of a ring the range of its edge. In older releases it keeps its principal turn.
    void start_at_vertex() {
        if (is_ring()) KAPI_LEGACY::limit_curve(curve_, start->param_range()).ignore();
    }

    /// The curve's parameter at a fraction of the range of one of the edges.
    double param_at(const EDGE* edge, double fraction) const {
        // Goes by way of a position in space: the fraction gives a parameter on the edge, the edge
        // a position, and the chain's curve its own parameter there. With an edge range of 2 to 6,
        // a fraction of 0.25 evaluates the edge at 3.
        const VEK::interval own = edge->param_range();
        const VEK::interval range = curve().param_range();
        // Both ends of a lone closed edge are the same position, so the position cannot tell them
        // apart. The fraction picks the end of the range that goes along as a hint: 0 gives the
        // low end, 1 the high one.
        const bool atEnd = edge == end && edges_.size() == 1 && fraction > 0.5;
        return curve().param(VEK::point_at(edge, std::lerp(own.low(), own.high(), fraction)),
                             atEnd ? range.high() : range.low());
    }

    HuxResult set_round(Radius left, Radius right, double startSetback = 0.0, double endSetback = 0.0) const {
        return result_of(KAPI_LEGACY::set_adv_blends(edges_, std::move(left), std::move(right), curve_,
                                                     startSetback, endSetback));
    }

    HuxResult set_round(const std::array<double, 4>& radii) const {
        Radius left;
        Radius right;
        HUX_RETURN_UNLESS_OK(result_of(
            KAPI_LEGACY::make_two_ends_radius(radii[0], radii[1], radii[2], radii[3], left, right)));
        return set_round(std::move(left), std::move(right));
    }

    static HuxResult result_of(const outcome& result) {
        return qrx::result_from_blend_outcome(result, /*isFillet=*/true);
    }

    outcome made;
    EDGE* start = nullptr;
    EDGE* end = nullptr;

private:
    ENTITY_LIST edges_;
    CURVE* curve_ = nullptr;
};

/// The host's radii at points of a chain.
struct RadiusPoints {
    int count;
    // The lists are held by reference and must outlive this object.
    const ObeVector<double>& fractions;
    const ObeVector<QRxEDGE>& edges;
    const ObeVector<double>& radii;

    // The other methods index the lists up to count without a check, so this must hold first.
    // Longer lists are accepted and their surplus ignored. The size test must precede the search
    // for null edges, which runs to begin() + count.
    bool is_complete() const {
        return count >= kEndPoints &&
               std::cmp_greater_equal(std::min({fractions.size(), edges.size(), radii.size()}), count) &&
               std::none_of(edges.begin(), edges.begin() + count,
                            [](const QRxEDGE& edge) { return edge.IsNULL(); });
    }

    std::vector<double> params_on(const Chain& chain) const {
        std::vector<double> params;
        for (int i = 0; i < count; ++i)
            params.push_back(chain.param_at(xqrx::GetPointer(edges[i]), fractions[i]));
        return params;
    }

    outcome by_parameters(const std::vector<double>& params, bool levelEnds, Radius& radius) const {
        const auto make = levelEnds ? KAPI_LEGACY::make_param_slope_variable_radius
                                    : KAPI_LEGACY::make_param_variable_radius;
        // Surplus radii are cut off, so that there is one for each parameter.
        return make(params, std::span(radii).first(count), radius);
    }

    /// Through the points between the ends. A lone one gives a constant radius.
    outcome by_positions(const Chain& chain, Radius& radius) const {
        const std::vector<double> params = params_on(chain);
        std::vector<VEK::position> points;
        // The two end points and their radii are left out. With a count of 4 and radii 1, 2, 3, 4,
        // the points at indices 2 and 3 go in with radii 3 and 4.
        for (int i = kEndPoints; i < count; ++i) points.push_back(chain.curve().evaluate(params[i]));
        return KAPI_LEGACY::make_positions_variable_radius(
            chain.entity(), points, std::span(radii).subspan(kEndPoints, points.size()), radius);
    }
};

/// Where `edge` last meets the sphere, as a direction from its centre.
std::optional<GqGeVector3d> direction_at_distance(EDGE* edge, const GqGePoint3d& centre, double distance) {
    const std::unique_ptr<GqGeCurve3d> curve =
        qrx::make_curve3d(xqrx::MakeCurrency(edge), nullptr, true, false);
    if (!curve) return {};
    const GqGeCurveSurfInt meeting(*curve, GqGeSphere(distance, centre));
    // An edge too short to reach the sphere has no direction to give.
    if (meeting.numIntPoints() == 0) return {};
    return (meeting.points().back() - centre).normal();
}

}  // namespace

HuxResult QRxBlend::make_smooth_curve(const ObeVector<QRxEDGE>& edges, QRxCURVE& curve, QRxEDGE& startEdge,
                                      QRxEDGE& endEdge, double& startParam, double& endParam) {
    // Cleared before any check, so a failed call leaves null handles. The two parameters are
    // written only on success.
    curve = {};
    startEdge = endEdge = {};
    if (edges.empty()) return kBlendInputMissing;
    const QRxSetActivePartition scope(edges);
    Chain chain(edges);
    HUX_RETURN_UNLESS_OK(Chain::result_of(chain.made));
    // An unset version counts as a new one here, whereas set_var_blends limits the curve only if a
    // version is set.
    if (!Versions::IsModelerVersionSet() || Versions::ModelerVersion() > kLastWithPrincipalSmoothCurve)
        chain.start_at_vertex();
    startParam = chain.curve().param_range().low();
    endParam = chain.curve().param_range().high();
    startEdge = xqrx::MakeCurrency(chain.start);
    endEdge = xqrx::MakeCurrency(chain.end);
    // Must come last, because the range above is read through the curve that release takes out of
    // the chain. From here the curve is the caller's.
    curve = xqrx::MakeCurrency(chain.release());
    return {};
}

HuxResult QRxBlend::set_var_blends(const ObeVector<QRxEDGE>& edges, bool positionsMode, int count,
                                   const ObeVector<double>& params, std::vector<bool> startFlags,
                                   const ObeVector<QRxEDGE>& paramEdges, const ObeVector<double>& radii,
                                   const GqGePoint3d&, const GqGePoint3d&, bool slopeMode,
                                   double startSetback, double endSetback, double, double, bool, bool, double,
                                   double) {
    // No edges means nothing to do and is a success, but edges with incomplete points are an
    // error.
    if (edges.empty()) return {};
    const RadiusPoints points{count, params, paramEdges, radii};
    if (!points.is_complete()) return kBlendInputMissing;
    const QRxSetActivePartition scope(edges);
    Chain chain(edges);
    HUX_RETURN_UNLESS_OK(Chain::result_of(chain.made));
    if (!positionsMode && Versions::IsModelerVersionSet() &&
        Versions::ModelerVersion() >= kFirstWithRingAtVertex)
        chain.start_at_vertex();

    std::vector<double> places = points.params_on(chain);
    if (!positionsMode && chain.is_ring()) {
        if (startFlags.empty()) return kBlendInputMissing;
        const VEK::interval range = chain.curve().param_range();
        // Points inside a ring are placed straight on the curve's range, not through a position.
        // Both end points sit at the one vertex, so startFlags[0] says which comes first. With a
        // range of 0 to 6 and a third fraction of 0.5, true gives places 0, 6, 3 and false gives
        // 6, 0, 3, each still paired with its own radius.
        for (int i = kEndPoints; i < count; ++i) places[i] = std::lerp(range.low(), range.high(), params[i]);
        places[startFlags[0] ? 0 : 1] = range.low();
        places[startFlags[0] ? 1 : 0] = range.high();
    }
    Radius radius;
    HUX_RETURN_UNLESS_OK(Chain::result_of(positionsMode ? points.by_positions(chain, radius)
                                                        : points.by_parameters(places, slopeMode, radius)));
    return chain.set_round(std::move(radius), nullptr, startSetback, endSetback);
}

HuxResult qrx::set_preview_var_blends(const ObeVector<QRxEDGE>& edges, bool positionsMode, int count,
                                      const ObeVector<double>& params, const ObeVector<QRxEDGE>& paramEdges,
                                      const ObeVector<double>& radii, bool slopeMode,
                                      std::int32_t versionNumber) {
    if (count == 0 || edges.empty()) return {};
    const RadiusPoints points{count, params, paramEdges, radii};
    if (!points.is_complete()) return kBlendInputMissing;
    const QRxSetActivePartition scope(edges);
    // Existing blend attributes go before the new round is set. The input has been checked by now,
    // so incomplete points leave them in place.
    std::ranges::for_each(xqrx::GetPointers<QRxENTITY>(edges), qrxVEK::remove_blend_attrib);
    Chain chain(edges);
    HUX_RETURN_UNLESS_OK(Chain::result_of(chain.made));
    // The version is the caller's argument here, not the session's as in set_var_blends.
    if (!positionsMode &&
        (versionNumber >= kFirstPreviewWithRingAtVertex || versionNumber == kCurrentPreview))
        chain.start_at_vertex();
    Radius radius;
    // There are no start flags for a preview, so the ends of a ring are told apart by their
    // fractions, in param_at.
    HUX_RETURN_UNLESS_OK(
        Chain::result_of(positionsMode ? points.by_positions(chain, radius)
                                       : points.by_parameters(points.params_on(chain), slopeMode, radius)));
    return chain.set_round(std::move(radius), nullptr);
}

HuxResult QRxBlend::set_var_blends(ObeVector<QRxEDGE> edges, double value1, double value2, double value3,
                                   double value4) {
    if (edges.empty()) return {};
    const QRxSetActivePartition scope(edges);
    const Chain chain(edges);
    HUX_RETURN_UNLESS_OK(Chain::result_of(chain.made));
    // The parameter otherwise is a copy that the call overwrites only when it finds a radius, so
    // it doubles as the fallback.
    const auto radius = [](double distance, EDGE* edge, double otherwise) {
        getFilletRadiusFromAngle(distance, edge, otherwise);
        return otherwise;
    };
    // Each later fallback is an earlier result, so the order matters. If value1 alone yields a
    // radius, say 3, all four are 3; if none does, all are 0.
    const double first = radius(value1, chain.start, 0.0);
    const double third = radius(value3, chain.end, first);
    return chain.set_round(
        {first, radius(value2, chain.start, first), third, radius(value4, chain.end, third)});
}

HuxResult QRxBlend::set_var_blends_new(ObeVector<QRxEDGE> edges, double value1, double value2, double value3,
                                       double value4) {
    if (edges.empty()) return {};
    const QRxSetActivePartition scope(edges);
    const Chain chain(edges);
    HUX_RETURN_UNLESS_OK(Chain::result_of(chain.made));
    // The distance itself serves as the radius when no angle can be found. The point is taken from
    // the chain's curve because an edge may run against the chain, and its own start could then be
    // the wrong vertex.
    const auto radius = [&](double distance, bool atStart) {
        const VEK::interval range = chain.curve().param_range();
        const GqGePoint3d point = qrx::to_gqge(chain.curve().evaluate(atStart ? range.low() : range.high()));
        double found = distance;
        getFilletRadiusFromAngle_new(distance, atStart ? chain.start : chain.end, point, found);
        return found;
    };
    return chain.set_round(
        {radius(value1, true), radius(value2, false), radius(value3, true), radius(value4, false)});
}

// Turns a distance, measured from the edge across its faces, into the radius of a round touching
// them there, using the angle between the face normals at the edge's middle. On false, as for an
// edge without two faces, radius is untouched, and callers rely on that for their fallback.
bool QRxBlend::getFilletRadiusFromAngle(double distance, EDGE* edge, double& radius) {
    const COEDGE* coedge = edge->coedge();
    const COEDGE* partner = coedge ? coedge->partner() : nullptr;
    if (!partner || !coedge->face() || !partner->face()) return false;
    const VEK::position middle = qrxVEK::edge_mid_position(edge);
    const VEK::vector turn =
        cross(VEK::normal_at(coedge->face(), middle), VEK::normal_at(partner->face(), middle));
    // With unit vectors the dot product is the sine of the turn between the faces. Rounding could
    // push it just past 1, where asin gives NaN, hence the clamp.
    const double half = std::asin(std::clamp(dot(turn, qrxVEK::edge_mid_direction(edge)), -1.0, 1.0)) / 2;
    // Faces that continue smoothly into each other would put a tangent near zero under the
    // division.
    if (std::abs(half) < VEK::resabs) return false;
    // The absolute value gives a positive radius whichever way the faces bend. At a right angle
    // half is 45 degrees and the radius equals the distance; a turn of 30 degrees with a distance
    // of 2 gives about 7.46.
    radius = distance / std::abs(std::tan(half));
    return true;
}

// Finds the radius from the angle between two other edges at the same vertex, each followed out to
// the given distance. As in getFilletRadiusFromAngle, radius is written only when the result is
// true.
bool QRxBlend::getFilletRadiusFromAngle_new(double distance, EDGE* edge, const GqGePoint3d& point,
                                            double& radius) {
    // The point is expected at one end of the edge: if it is not within VEK::resabs of the start,
    // the end vertex is used.
    const bool atStart = qrx::to_gqge(edge->start()->coords()).distanceTo(point) <= VEK::resabs;
    std::vector<EDGE*> others = (atStart ? edge->start() : edge->end())->edges();
    std::erase(others, edge);
    // Fewer than two other edges span no angle; of more, the first two in the list are used.
    // Written as a negation, the distance test also turns away NaN.
    if (others.size() < 2 || !(distance > VEK::resabs)) return false;
    const std::optional<GqGeVector3d> first = direction_at_distance(others[0], point, distance);
    const std::optional<GqGeVector3d> second = direction_at_distance(others[1], point, distance);
    if (!first || !second) return false;
    const double half = first->angleTo(*second) / 2;
    // A half near zero means that both edges leave the same way and the radius would vanish. A
    // cosine near zero means that they are opposite and the tangent would grow without bound.
    if (half < VEK::resabs || std::cos(half) < VEK::resabs) return false;
    // The tangent multiplies here, since the angle lies between the edges and not between normals.
    // Edges 60 degrees apart and a distance of 3 give about 1.73; a right angle gives the distance
    // itself.
    radius = std::tan(half) * distance;
    return true;
}
