/*
 * Implements the spline curves: checked construction, evaluation with two derivatives, sampling,
 * reversal and trimming. The base class holds degree, knots, control points, weights and the
 * interval in use, which may be smaller than the knot interval or, on a periodic curve, run past
 * its end. Interpolation, exact conversion of other curves and trimming go through the geometry
 * engine and come back as a new spline that replaces the old value. A polyline is the same spline
 * with degree 1.
 */
#include "platform/gqge/spline3d.h"

#include <cmath>

#include <GeomAPI_Interpolate.hxx>
#include <GeomConvert.hxx>

#include "platform/gqge/detail/basis.h"
#include "platform/gqge/detail/engine.h"
#include "platform/gqge/detail/numerics.h"

using namespace GqGe::detail;

namespace {

// Repeats the first and last knot so that a spline of degree 1 starts and ends on its end points:
// 3 points give 0, 0, 1, 2, 2. A single point gives 0, 0, which fits degree 0.
GqGeKnotVector polylineKnots(int count) {
    GqGeKnotVector knots;
    knots.append(0.0);
    for (int i = 0; i < count; ++i) knots.append(i);
    if (count > 1) knots.append(count - 1);
    return knots;
}

// A curve of degree 1 with both control points equal, so a point still has a parameter range, 0 to
// 1.
GqGeNurbCurve3d singlePoint(const GqGePoint3d& point) { return {1, polylineKnots(2), {point, point}}; }

GqGeNurbCurve3d interpolate(const GqGePoint3dArray& fitPoints, const GqGeTol& tol) {
    GqGePoint3dArray distinct;
    for (const GqGePoint3d& point : fitPoints) {
        // Compares with the last point kept, not the last one read, so a run of tiny steps cannot
        // pile up unnoticed.
        if (distinct.isEmpty() || !point.isEqualTo(distinct.last(), tol)) distinct.append(point);
    }
    if (distinct.length() < 2) return distinct.isEmpty() ? GqGeNurbCurve3d() : singlePoint(distinct.first());

    // A closed curve needs three different points and the repeated first: A, B, C, A is closed,
    // while A, B, A stays open.
    const bool closed = distinct.length() > 3 && distinct.first().isEqualTo(distinct.last(), tol);
    // The engine closes a periodic curve itself, so the repeated last point is left out. Its array
    // counts from 1.
    const Handle(TColgp_HArray1OfPnt) points =
        new TColgp_HArray1OfPnt(1, distinct.length() - (closed ? 1 : 0));
    for (int i = 1; i <= points->Length(); ++i) points->SetValue(i, toEngine(distinct[i - 1]));
    GeomAPI_Interpolate interpolation(points, closed, 0.0);
    interpolation.Perform();
    return interpolation.IsDone() ? fromEngine(interpolation.Curve()) : GqGeNurbCurve3d();
}

GqGeNurbCurve3d exactForm(const GqGeCurve3d& curve) {
    // An unbounded curve has no finite knot range and gives an empty spline. A degenerate one is
    // caught before the engine is asked to convert it.
    if (!curve.interval().isBounded()) return {};
    if (curve.isDegenerate()) return singlePoint(curve.startPoint());
    return fromEngine(GeomConvert::CurveToBSplineCurve(toEngine(curve)));
}

}  // namespace

GqGeSplineEnt3d::GqGeSplineEnt3d(int degree, const GqGeKnotVector& knots,
                                 const GqGePoint3dArray& controlPoints, const GqGeDoubleArray& weights,
                                 bool periodic) {
    if (!definesBasis(degree, knots, controlPoints.length()) ||
        !areWeights(weights, controlPoints.length())) {
        return;
    }
    m_degree = degree;
    m_knots = knots;
    m_controlPoints = controlPoints;
    m_weights = weights;
    // Reads the degree and knots through `knotInterval()`, so it must follow their assignment.
    m_interval = knotInterval();
    m_periodic = periodic;
}

GqGeInterval GqGeSplineEnt3d::knotInterval() const { return domainOf(m_degree, m_knots); }

bool GqGeSplineEnt3d::setInterval(const GqGeInterval& range) {
    const GqGeInterval whole = knotInterval();
    const double slack = m_knots.tolerance();
    // A periodic curve accepts a range anywhere, as long as it is no longer than one period: with
    // knots from 0 to 4, the range 3 to 6 is accepted, but refused if the curve is not periodic.
    const bool exists = m_periodic
                            ? range.length() <= whole.length() + slack
                            : GqGeInterval(whole.lowerBound(), whole.upperBound(), slack).contains(range);
    if (!exists || !(range.length() > slack)) return false;
    if (m_periodic) {
        // The slack let through above is cut off again, so the stored interval never exceeds a
        // period or, below, the knots.
        m_interval.set(range.lowerBound(), std::min(range.upperBound(), range.lowerBound() + whole.length()));
    } else {
        m_interval.set(whole.clamp(range.lowerBound()), whole.clamp(range.upperBound()));
    }
    return true;
}

GqGeCurve3d& GqGeSplineEnt3d::reverseParam() {
    m_controlPoints.reverse();
    m_weights.reverse();
    // Negating keeps the reversed knots ascending: 0, 0, 1, 3, 3 becomes -3, -3, -1, 0, 0. The new
    // curve has at t the point that the old one had at -t, so the interval is negated too.
    for (double& knot : m_knots.reverse()) knot = -knot;
    m_interval = -m_interval;
    return *this;
}

GqGeCurvePoint GqGeSplineEnt3d::evaluate(double param) const {
    if (m_controlPoints.isEmpty()) return {};
    if (m_periodic && !knotInterval().contains(param)) {
        param = wrapped(param, knotInterval().lowerBound(), period());
    }
    // Collects the weighted sums and their first two derivatives from the degree + 1 functions
    // that are nonzero here.
    const Basis basis(m_degree, m_knots, param);
    GqGeVector3d sum[3];
    double weight[3] = {};
    for (int i = 0; i <= m_degree; ++i) {
        for (int order = 0; order < 3; ++order) {
            const double share = basis.values[order][i] * weightAt(basis.first + i);
            sum[order] += m_controlPoints[basis.first + i].asVector() * share;
            weight[order] += share;
        }
    }
    const GqGeVector3d position = sum[0] / weight[0];
    const GqGeVector3d first = (sum[1] - position * weight[1]) / weight[0];
    // The quotient rule applied twice; it uses the position and first derivative, which must be
    // found before it.
    const GqGeVector3d second = (sum[2] - first * (2 * weight[1]) - position * weight[2]) / weight[0];
    return {GqGePoint3d::kOrigin + position, first, second};
}

std::vector<double> GqGeSplineEnt3d::subdivide(double from, double to) const {
    // Straight spans need no inner points; a cubic gets 6 steps per span.
    const int stepsPerSpan = m_degree < 2 ? 1 : 2 * m_degree;
    std::vector<double> breaks{to};
    for (const double knot : m_knots) {
        // Brings each knot into the period that starts at `from`, so a range across the seam also
        // breaks at its knots. This upsets their order, hence the sort.
        const double param = isPeriodic() ? wrapped(knot, from, period()) : knot;
        if (from < param && param < to) breaks.push_back(param);
    }
    std::ranges::sort(breaks);
    std::vector<double> params{from};
    for (const double end : breaks) {
        // Skips repeated knots, which would give empty steps.
        if (end <= params.back()) continue;
        const std::vector<double> steps = evenSteps(params.back(), end, stepsPerSpan);
        // The first step is already the last entry of `params`.
        params.insert(params.end(), steps.begin() + 1, steps.end());
    }
    return params;
}

GqGeEntity3d& GqGeSplineEnt3d::transformBy(const GqGeMatrix3d& matrix) {
    for (GqGePoint3d& point : m_controlPoints) point.transformBy(matrix);
    return *this;
}

GqGeNurbCurve3d::GqGeNurbCurve3d(const GqGePoint3dArray& fitPoints, const GqGeTol& tol)
    : GqGeNurbCurve3d(interpolate(fitPoints, tol)) {}

GqGeNurbCurve3d::GqGeNurbCurve3d(const GqGeCurve3d& curve) : GqGeNurbCurve3d(exactForm(curve)) {}

void GqGeNurbCurve3d::getDefinitionData(int& degree, bool& rational, bool& periodic, GqGeKnotVector& knots,
                                        GqGePoint3dArray& controlPoints, GqGeDoubleArray& weights) const {
    degree = this->degree();
    rational = isRational();
    periodic = isPeriodic();
    knots = this->knots();
    controlPoints = this->controlPoints();
    weights = this->weights();
}

GqGeNurbCurve3d& GqGeNurbCurve3d::makePeriodic() {
    // Only the flag changes. The ends of the knot interval are compared by position alone, within
    // the global tolerance, so a corner at the seam is accepted.
    setPeriodic(evalPoint(knotInterval().lowerBound()) == evalPoint(knotInterval().upperBound()));
    return *this;
}

GqGeNurbCurve3d& GqGeNurbCurve3d::makeNonPeriodic() {
    // An interval past the knots, such as 3 to 6 on knots from 0 to 4, cannot be reached without
    // wrapping, so the curve is rebuilt for it. Otherwise clearing the flag is enough.
    if (!knotInterval().contains(interval())) return hardTrimByParams(startParam(), endParam());
    setPeriodic(false);
    return *this;
}

GqGeNurbCurve3d& GqGeNurbCurve3d::hardTrimByParams(double from, double to) {
    // The interval must be set first, since the conversion takes the curve with its new range. The
    // round trip then replaces all of this curve's data.
    if (setInterval({from, to})) *this = fromEngine(toEngineSpline(*this));
    return *this;
}

std::unique_ptr<GqGeCurve3d> GqGeNurbCurve3d::copy(ObeSegment* segment) const {
    return GqGe::make<GqGeNurbCurve3d>(segment, *this);
}

GqGePolyline3d::GqGePolyline3d(const GqGePoint3dArray& points)
    : GqGeSplineEnt3d(points.length() > 1 ? 1 : 0, polylineKnots(points.length()), points, {}, false) {}

std::unique_ptr<GqGeCurve3d> GqGePolyline3d::copy(ObeSegment* segment) const {
    return GqGe::make<GqGePolyline3d>(segment, *this);
}
