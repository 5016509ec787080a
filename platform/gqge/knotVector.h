#pragma once

#include "platform/gqge/array.h"

/// The knots of a B-spline in rising order, each as often as its multiplicity.
class GqGeKnotVector : public GqGeDoubleArray {
public:
    static constexpr double globalKnotTolerance = 1e-9;

    explicit GqGeKnotVector(double tolerance = globalKnotTolerance) : m_tolerance(tolerance) {}
    GqGeKnotVector(const GqGeDoubleArray& knots, double tolerance = globalKnotTolerance)
        : GqGeDoubleArray(knots), m_tolerance(tolerance) {}
    GqGeKnotVector(int count, const double* knots, double tolerance = globalKnotTolerance)
        : m_tolerance(tolerance) {
        assign(knots, count);
    }

    /// Knots that differ by no more than this are one.
    double tolerance() const { return m_tolerance; }

private:
    double m_tolerance;
};
