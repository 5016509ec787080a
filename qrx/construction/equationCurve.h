#pragma once

#include <cstdint>
#include <memory>

#include "platform/hux/result.h"
#include "qrx/session/equation.h"

class GqGeExternalCurve3d;
class ObeSegment;

/// Curves that are given by formulas of one parameter t.
class QRxEquationCurve {
public:
    enum CurveDimension : std::int32_t { kPlanar = 0, kSpatial = 1 };
    /// An explicit curve, which is planar, has t as its x or its angle.
    enum EquationType : std::int32_t { kParametric = 0, kExplicit = 1 };
    /// The formulas are (r, angle), (r, angle, height) and (radius, polar angle, azimuth) in the last three.
    enum CoordinateSystem : std::int32_t { kCartesian = 0, kPolar = 1, kCylindrical = 2, kSpherical = 3 };

    // The makers always succeed. `result` may be one of the operands; with a null operand it cannot be
    // evaluated.

    static HuxResult MakeConstant(double value, QRxequation& result);
    static HuxResult MakeEquationVar(QRxequation& result);
    static HuxResult MakePlusFn(const QRxequation& a, const QRxequation& b, QRxequation& result);
    static HuxResult MakeBinaryMinusFn(const QRxequation& a, const QRxequation& b, QRxequation& result);
    static HuxResult MakeMultFn(const QRxequation& a, const QRxequation& b, QRxequation& result);
    static HuxResult MakeDivFn(const QRxequation& a, const QRxequation& b, QRxequation& result);
    static HuxResult MakePowFn(const QRxequation& a, const QRxequation& b, QRxequation& result);
    static HuxResult MakeUnaryMinusFn(const QRxequation& a, QRxequation& result);
    static HuxResult MakeSinFn(const QRxequation& a, QRxequation& result);
    static HuxResult MakeCosFn(const QRxequation& a, QRxequation& result);
    static HuxResult MakeTanFn(const QRxequation& a, QRxequation& result);
    static HuxResult MakeAsinFn(const QRxequation& a, QRxequation& result);
    static HuxResult MakeAcosFn(const QRxequation& a, QRxequation& result);
    static HuxResult MakeAtanFn(const QRxequation& a, QRxequation& result);
    static HuxResult MakeSinhFn(const QRxequation& a, QRxequation& result);
    static HuxResult MakeCoshFn(const QRxequation& a, QRxequation& result);
    static HuxResult MakeTanhFn(const QRxequation& a, QRxequation& result);
    static HuxResult MakeAsinhFn(const QRxequation& a, QRxequation& result);
    static HuxResult MakeAcoshFn(const QRxequation& a, QRxequation& result);
    static HuxResult MakeAtanhFn(const QRxequation& a, QRxequation& result);
    static HuxResult MakeExpFn(const QRxequation& a, QRxequation& result);
    static HuxResult MakeLnFn(const QRxequation& a, QRxequation& result);
    static HuxResult MakeSqrtFn(const QRxequation& a, QRxequation& result);
    /// To base 10.
    static HuxResult MakeLogFn(const QRxequation& a, QRxequation& result);

    static HuxResult EvaluateFn(double t, const QRxequation& formula, double& value);

    /// Rewrites the formulas as Cartesian x(t), y(t) and z(t). A failure leaves them alone.
    static HuxResult MakeCoordinateEquations(CurveDimension dimension, EquationType type,
                                             CoordinateSystem system, QRxequation& x, QRxequation& y,
                                             QRxequation& z);

    /// The curve of three Cartesian formulas, with t as its parameter; null on failure. With `check` it must
    /// neither cross itself nor stand still. Each fault of a formula or of the curve posts a
    /// `QRxDiagEquationCurveFailed`.
    static HuxResult MakeEquationCurve(const QRxequation& x, const QRxequation& y, const QRxequation& z,
                                       double start, double end, ObeSegment* segment,
                                       std::unique_ptr<GqGeExternalCurve3d>& curve, bool check);
    /// Both of the above.
    static HuxResult MakeEquationCurve(CurveDimension dimension, EquationType type, CoordinateSystem system,
                                       QRxequation& x, QRxequation& y, QRxequation& z, double start,
                                       double end, ObeSegment* segment,
                                       std::unique_ptr<GqGeExternalCurve3d>& curve, bool check);
};
