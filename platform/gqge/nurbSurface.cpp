/*
 * Implements the spline surface: checking and storing its data, evaluating it, finding parameters
 * and transforming it. The two directions share one control net and one weight array, indexed
 * through the count in v. Evaluation wraps each parameter, asks a basis per direction for its
 * nonzero functions and sums the control points under them. The inverse, from point to parameters,
 * is left to the geometry engine.
 */
#include "platform/gqge/nurbSurface.h"

#include <ShapeAnalysis_Surface.hxx>

#include "platform/gqge/detail/basis.h"
#include "platform/gqge/detail/engine.h"
#include "platform/gqge/detail/numerics.h"

using namespace GqGe::detail;

GqGeInterval GqGeNurbSurface::Direction::domain() const { return domainOf(degree, knots); }

// Only a periodic direction moves a parameter, and only one outside the domain: with the domain 0
// to 4, 5 becomes 1. In other directions the value goes to the basis as it is.
double GqGeNurbSurface::Direction::wrap(double param) const {
    const GqGeInterval range = domain();
    const bool outside = (properties & GqGe::kPeriodic) && !range.contains(param);
    return outside ? wrapped(param, range.lowerBound(), range.length()) : param;
}

GqGeNurbSurface::GqGeNurbSurface(int degreeU, int degreeV, int propertiesU, int propertiesV, int countU,
                                 int countV, const GqGePoint3d* controlPoints, const double* weights,
                                 const GqGeKnotVector& uKnots, const GqGeKnotVector& vKnots) {
    // Nothing is stored until every check has passed, so refused data leave the default, empty
    // surface. The knots and counts are checked before the arrays are read with those counts.
    if (!controlPoints || degreeU < 1 || degreeV < 1 || !definesBasis(degreeU, uKnots, countU) ||
        !definesBasis(degreeV, vKnots, countV)) {
        return;
    }
    const int count = countU * countV;
    GqGeDoubleArray given;
    // Weights that are all exactly 1 are dropped, which makes the surface non-rational: 1, 1, 1, 1
    // is stored as no weights, while 1, 1, 2, 1 is kept whole. `isRational()` depends on this
    // array and not on the property bits.
    if (weights && std::count(weights, weights + count, 1.0) < count) given.assign(weights, count);
    if (!areWeights(given, count)) return;
    m_u = {degreeU, propertiesU, countU, uKnots};
    m_v = {degreeV, propertiesV, countV, vKnots};
    m_controlPoints.assign(controlPoints, count);
    m_weights = given;
}

void GqGeNurbSurface::getDefinition(int& degreeU, int& degreeV, int& propertiesU, int& propertiesV,
                                    int& countU, int& countV, GqGePoint3dArray& controlPoints,
                                    GqGeDoubleArray& weights, GqGeKnotVector& uKnots,
                                    GqGeKnotVector& vKnots) const {
    degreeU = m_u.degree;
    degreeV = m_v.degree;
    propertiesU = m_u.properties;
    propertiesV = m_v.properties;
    countU = m_u.count;
    countV = m_v.count;
    controlPoints = m_controlPoints;
    weights = m_weights;
    uKnots = m_u.knots;
    vKnots = m_v.knots;
}

std::unique_ptr<GqGeSurface> GqGeNurbSurface::copy(ObeSegment* segment) const {
    return GqGe::make<GqGeNurbSurface>(segment, *this);
}

void GqGeNurbSurface::getEnvelope(GqGeInterval& u, GqGeInterval& v) const {
    u = m_u.domain();
    v = m_v.domain();
}

GqGeSurfacePoint GqGeNurbSurface::evaluate(const GqGePoint2d& param) const {
    if (isEmpty()) return {};
    const Basis u(m_u.degree, m_u.knots, m_u.wrap(param.x));
    const Basis v(m_v.degree, m_v.knots, m_v.wrap(param.y));
    // Sums the weighted control points and the weights for the given derivative orders. Only
    // degree + 1 functions per direction are nonzero, starting at `first`, so the rest of the net
    // is not visited.
    const auto derivative = [&](int orderU, int orderV) {
        GqGeVector3d sum;
        double weight = 0.0;
        for (int i = 0; i <= m_u.degree; ++i) {
            for (int j = 0; j <= m_v.degree; ++j) {
                const double share =
                    u.values[orderU][i] * v.values[orderV][j] * weightAt(u.first + i, v.first + j);
                sum += controlPointAt(u.first + i, v.first + j).asVector() * share;
                weight += share;
            }
        }
        return std::pair(sum, weight);
    };
    const auto [sum, weight] = derivative(0, 0);
    const auto [sumU, weightU] = derivative(1, 0);
    const auto [sumV, weightV] = derivative(0, 1);
    const GqGeVector3d position = sum / weight;
    // The quotient rule for sum / weight. With position 2, weight 2, sumU 10 and weightU 3 the
    // derivative is (10 - 2 * 3) / 2 = 2. Without weights weightU is zero up to rounding, and the
    // rule still holds.
    return {GqGePoint3d::kOrigin + position, (sumU - position * weightU) / weight,
            (sumV - position * weightV) / weight};
}

GqGePoint2d GqGeNurbSurface::paramOf(const GqGePoint3d& point) const {
    if (isEmpty()) return {};
    // The whole surface is converted for each call, so calling this for many points is costly.
    const gp_Pnt2d param =
        ShapeAnalysis_Surface(toEngine(*this)).ValueOfUV(toEngine(point), GqGeTol::kDefaultEqualPoint);
    return {param.X(), param.Y()};
}

GqGeEntity3d& GqGeNurbSurface::transformBy(const GqGeMatrix3d& matrix) {
    // Moving the control points moves the surface exactly, because the map is affine; knots and
    // weights stay.
    for (GqGePoint3d& point : m_controlPoints) point.transformBy(matrix);
    // A mirroring map turns the cross product of the derivatives against the image of the old
    // normal. Reversing brings the two back together.
    return matrix.det() < 0.0 ? reverseNormal() : *this;
}
