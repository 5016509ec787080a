/*
 * Fits a spline of the requested degree to a sampled function and converts the result into the
 * geometry library's NURBS form. Input is checked first and the achieved error after the fit; the
 * member curve is replaced last, so each early return keeps the old one.
 */
#include "platform/ekm/curveFit.h"

#include <cmath>

#include "platform/vek/ops/functionFit.h"

EkmStatus EkmNurbCurve::fit(const EkmCurveFitFunction& function, int degree, const GqGeTol& tolerance) {
    const double first = function.startParam(), last = function.endParam();
    // Written as a negated conjunction so that a NaN tolerance is refused too, since comparisons
    // with NaN are false.
    if (!(degree >= 1 && degree <= Geom_BSplineCurve::MaxDegree() && tolerance.equalPoint() > 0 &&
          std::isfinite(first) && std::isfinite(last) && last > first)) {
        return {EkmStatus::kBadInput, EkmStatus::kError};
    }
    VEK::ops::DegreeFit fitted;
    try {
        fitted = VEK::ops::fit_spline_curve(
            [&](double t) {
                const GqGePoint3d point = function.evaluate(t);
                return gp_Pnt(point.x, point.y, point.z);
            },
            degree, tolerance.equalPoint(), {first, last, {}});
    } catch (...) {
        // The function's own failures and the fitter's both mean that there is no curve.
        return {EkmStatus::kFunctionFailed, EkmStatus::kError};
    }
    if (!(fitted.error <= tolerance.equalPoint()))
        return {EkmStatus::kToleranceNotReached, EkmStatus::kError};

    const Handle(Geom_BSplineCurve)& spline = fitted.curve;
    GqGeKnotVector knots;
    // Indices start at 1 here. The target takes no separate multiplicities, so a knot of
    // multiplicity 4 is appended four times.
    for (int i = 1; i <= spline->NbKnots(); ++i) {
        for (int repeat = 0; repeat < spline->Multiplicity(i); ++repeat) knots.append(spline->Knot(i));
    }
    GqGePoint3dArray poles;
    for (int i = 1; i <= spline->NbPoles(); ++i) {
        const gp_Pnt pole = spline->Pole(i);
        poles.append(GqGePoint3d(pole.X(), pole.Y(), pole.Z()));
    }
    m_representation = GqGeNurbCurve3d(degree, knots, poles);
    return {};
}
