#pragma once

#include <cstdint>

#include "platform/gqge/array.h"
#include "platform/gqge/point3d.h"
#include "platform/gqge/spline3d.h"
#include "platform/gqge/tolerance.h"
#include "platform/gqge/vector3d.h"

/// A curve that the fitter samples: a point for each parameter of a bounded range.
class EkmCurveFitFunction {
public:
    virtual ~EkmCurveFitFunction() = default;

    virtual GqGePoint3d evaluate(double t) const = 0;
    virtual double startParam() const = 0;
    virtual double endParam() const = 0;
    /// Whether `startDerivative` and `endDerivative` are meaningful.
    virtual bool hasStartDerivative() const = 0;
    virtual bool hasEndDerivative() const = 0;
    virtual GqGeVector3d startDerivative() const = 0;
    virtual GqGeVector3d endDerivative() const = 0;
    /// How many derivatives are continuous over the whole range.
    virtual std::uint32_t continuity() const = 0;
    /// The point at `t`; `derivatives` gets the first `count` derivatives.
    virtual GqGePoint3d evaluate(double t, int count, GqGeVector3dArray& derivatives) const = 0;

protected:
    EkmCurveFitFunction() = default;
    EkmCurveFitFunction(const EkmCurveFitFunction&) = default;
    EkmCurveFitFunction& operator=(const EkmCurveFitFunction&) = default;
};

/// How a fit went. A level above `kWarning` means that no curve was made.
struct EkmStatus {
    enum Level : std::int32_t { kOk = 0, kWarning = 1, kError = 2 };
    enum Code : std::int32_t { kDone = 0, kBadInput = 1, kToleranceNotReached = 2, kFunctionFailed = 3 };

    std::int32_t code = kDone;
    std::int32_t level = kOk;

    bool failed() const { return level > kWarning; }
};

/// A fitted curve, held as a geometry-library NURBS curve.
class EkmCurve {
public:
    virtual ~EkmCurve() = default;
    /// Empty until a fit succeeds.
    const GqGeNurbCurve3d& representation() const { return m_representation; }

protected:
    GqGeNurbCurve3d m_representation;
};

class EkmNurbCurve : public EkmCurve {
public:
    /// A non-rational curve of `degree` with the function's parameter, within `tolerance.equalPoint()` of it
    /// everywhere; its ends are the function's ends. A curve that cannot come within the tolerance, a bad
    /// degree or range, or a function that throws or gives non-finite points is `kError`, and leaves the
    /// curve as it was.
    EkmStatus fit(const EkmCurveFitFunction& function, int degree, const GqGeTol& tolerance);
};
