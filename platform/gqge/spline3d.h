#pragma once

#include "platform/gqge/curve3d.h"
#include "platform/gqge/knotVector.h"

/// A B-spline with (control points + degree + 1) knots, also when it is periodic: a periodic spline is a
/// closed one whose parameter wraps. One without control points is empty and evaluates to the origin.
class GqGeSplineEnt3d : public GqGeCurve3d {
public:
    int degree() const { return m_degree; }
    int order() const { return m_degree + 1; }
    bool isRational() const { return !m_weights.isEmpty(); }
    const GqGeKnotVector& knots() const { return m_knots; }
    int numKnots() const { return m_knots.length(); }
    double knotAt(int index) const { return m_knots[index]; }
    const GqGePoint3dArray& controlPoints() const { return m_controlPoints; }
    int numControlPoints() const { return m_controlPoints.length(); }
    GqGePoint3d controlPointAt(int index) const { return m_controlPoints[index]; }
    void setControlPointAt(int index, const GqGePoint3d& point) { m_controlPoints[index] = point; }
    /// Empty unless the spline is rational.
    const GqGeDoubleArray& weights() const { return m_weights; }
    double weightAt(int index) const { return isRational() ? m_weights[index] : 1.0; }
    double startParam() const { return m_interval.lowerBound(); }
    double endParam() const { return m_interval.upperBound(); }
    /// The interval that the knots define, of which the curve may use a part.
    GqGeInterval knotInterval() const;

    GqGeInterval interval() const override { return m_interval; }
    bool setInterval(const GqGeInterval& range) override;
    double period() const override { return m_periodic ? knotInterval().length() : 0.0; }
    GqGeCurve3d& reverseParam() override;
    GqGeCurvePoint evaluate(double param) const override;
    std::vector<double> subdivide(double from, double to) const override;
    GqGeEntity3d& transformBy(const GqGeMatrix3d& matrix) override;

protected:
    GqGeSplineEnt3d() = default;
    /// Data that do not fit together give an empty spline.
    GqGeSplineEnt3d(int degree, const GqGeKnotVector& knots, const GqGePoint3dArray& controlPoints,
                    const GqGeDoubleArray& weights, bool periodic);
    void setPeriodic(bool periodic) { m_periodic = periodic; }

private:
    int m_degree = 0;
    bool m_periodic = false;
    GqGeKnotVector m_knots;
    GqGePoint3dArray m_controlPoints;
    GqGeDoubleArray m_weights;
    GqGeInterval m_interval{0.0, 0.0};
};

class GqGeNurbCurve3d final : public GqGeSplineEnt3d {
public:
    GqGeNurbCurve3d() = default;
    GqGeNurbCurve3d(int degree, const GqGeKnotVector& knots, const GqGePoint3dArray& controlPoints,
                    bool periodic = false)
        : GqGeSplineEnt3d(degree, knots, controlPoints, {}, periodic) {}
    GqGeNurbCurve3d(int degree, const GqGeKnotVector& knots, const GqGePoint3dArray& controlPoints,
                    const GqGeDoubleArray& weights, bool periodic = false)
        : GqGeSplineEnt3d(degree, knots, controlPoints, weights, periodic) {}
    /// The smooth curve through `fitPoints`, periodic when they close. Neighbours equal within `tol` are one.
    explicit GqGeNurbCurve3d(const GqGePoint3dArray& fitPoints, const GqGeTol& tol = GqGeContext::gTol);
    /// The exact form of a bounded curve. An arc does not keep its parameter.
    explicit GqGeNurbCurve3d(const GqGeCurve3d& curve);

    void getDefinitionData(int& degree, bool& rational, bool& periodic, GqGeKnotVector& knots,
                           GqGePoint3dArray& controlPoints, GqGeDoubleArray& weights) const;

    /// Has no effect on an open curve.
    GqGeNurbCurve3d& makePeriodic();
    GqGeNurbCurve3d& makeNonPeriodic();
    /// Cuts the knots and control points down to the range, so that the end control points lie on the curve.
    /// A range that `setInterval` refuses changes nothing.
    GqGeNurbCurve3d& hardTrimByParams(double from, double to);

    GqGe::EntityId type() const override { return GqGe::kNurbCurve3d; }
    std::unique_ptr<GqGeCurve3d> copy(ObeSegment* segment = nullptr) const override;
};

/// Straight pieces between points; point i has the parameter i.
class GqGePolyline3d final : public GqGeSplineEnt3d {
public:
    GqGePolyline3d() = default;
    explicit GqGePolyline3d(const GqGePoint3dArray& points);

    int numFitPoints() const { return numControlPoints(); }
    GqGePoint3d fitPointAt(int index) const { return controlPointAt(index); }

    GqGe::EntityId type() const override { return GqGe::kPolyline3d; }
    std::unique_ptr<GqGeCurve3d> copy(ObeSegment* segment = nullptr) const override;
};
