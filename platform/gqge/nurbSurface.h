#pragma once

#include "platform/gqge/knotVector.h"
#include "platform/gqge/surface.h"

namespace GqGe {

/// The bits of the word that describes a spline surface in one direction.
enum NurbSurfaceProperties {
    kOpen = 1,
    kClosed = 2,
    kPeriodic = 4,
    kRational = 8,
    kNoPoles = 16,
    kPoleAtMin = 32,
    kPoleAtMax = 64,
    kPoleAtBoth = 128,
};

}  // namespace GqGe

/// A B-spline surface with (control points + degree + 1) knots in each direction, also in a periodic one.
/// Control point (i, j) stands at i * numControlPointsInV() + j. An empty surface evaluates to the origin.
class GqGeNurbSurface final : public GqGeSurface {
public:
    GqGeNurbSurface() = default;
    /// `weights` may be null. Data that do not fit together give an empty surface.
    GqGeNurbSurface(int degreeU, int degreeV, int propertiesU, int propertiesV, int countU, int countV,
                    const GqGePoint3d* controlPoints, const double* weights, const GqGeKnotVector& uKnots,
                    const GqGeKnotVector& vKnots);

    /// `weights` is empty unless the surface is rational.
    void getDefinition(int& degreeU, int& degreeV, int& propertiesU, int& propertiesV, int& countU,
                       int& countV, GqGePoint3dArray& controlPoints, GqGeDoubleArray& weights,
                       GqGeKnotVector& uKnots, GqGeKnotVector& vKnots) const;

    bool isEmpty() const { return m_controlPoints.isEmpty(); }
    int degreeInU() const { return m_u.degree; }
    int degreeInV() const { return m_v.degree; }
    int numControlPointsInU() const { return m_u.count; }
    int numControlPointsInV() const { return m_v.count; }
    bool isClosedInU() const { return m_u.properties & GqGe::kClosed; }
    bool isClosedInV() const { return m_v.properties & GqGe::kClosed; }
    bool isPeriodicInU() const { return m_u.properties & GqGe::kPeriodic; }
    bool isPeriodicInV() const { return m_v.properties & GqGe::kPeriodic; }
    bool isRational() const { return !m_weights.isEmpty(); }
    const GqGeKnotVector& uKnots() const { return m_u.knots; }
    const GqGeKnotVector& vKnots() const { return m_v.knots; }
    const GqGePoint3dArray& controlPoints() const { return m_controlPoints; }
    const GqGeDoubleArray& weights() const { return m_weights; }
    void getControlPoints(GqGePoint3dArray& points) const { points = m_controlPoints; }
    /// Empty unless the surface is rational.
    void getWeights(GqGeDoubleArray& weights) const { weights = m_weights; }
    void getUKnots(GqGeKnotVector& knots) const { knots = m_u.knots; }
    void getVKnots(GqGeKnotVector& knots) const { knots = m_v.knots; }
    /// Weights belong to the whole net: a rational surface is rational in both directions.
    bool isRationalInU() const { return isRational(); }
    bool isRationalInV() const { return isRational(); }
    GqGePoint3d controlPointAt(int i, int j) const { return m_controlPoints[i * m_v.count + j]; }
    double weightAt(int i, int j) const { return isRational() ? m_weights[i * m_v.count + j] : 1.0; }

    GqGe::EntityId type() const override { return GqGe::kNurbSurface; }
    std::unique_ptr<GqGeSurface> copy(ObeSegment* segment = nullptr) const override;
    void getEnvelope(GqGeInterval& u, GqGeInterval& v) const override;
    GqGeSurfacePoint evaluate(const GqGePoint2d& param) const override;
    GqGePoint2d paramOf(const GqGePoint3d& point) const override;
    GqGeEntity3d& transformBy(const GqGeMatrix3d& matrix) override;

private:
    struct Direction {
        GqGeInterval domain() const;
        /// `param` moved into the domain, if the direction is periodic.
        double wrap(double param) const;

        int degree = 0;
        int properties = GqGe::kOpen;
        int count = 0;
        GqGeKnotVector knots = GqGeKnotVector();
    };

    Direction m_u;
    Direction m_v;
    GqGePoint3dArray m_controlPoints;
    GqGeDoubleArray m_weights;
};
