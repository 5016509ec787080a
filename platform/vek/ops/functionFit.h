#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <Geom2d_Curve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_Curve.hxx>
#include <gp_Pnt.hxx>
#include <gp_Pnt2d.hxx>

// Engine geometry from functions that can be evaluated anywhere. The fits keep the function's parameter, aim
// at `kFitTarget`, and fail where they cannot come within a tenth of `resfit`.
namespace VEK::ops {

inline constexpr double kFitTarget = 1e-7;

/// A parameter at which a function has only `continuity` continuous derivatives.
struct Break {
    double at;
    int continuity;
};
using Breaks = std::vector<Break>;

/// Where a function is to be fitted. Breaks outside the range are passed over.
struct FitRange {
    double first = 0;
    double last = 1;
    Breaks breaks;
};

/// The knots of `curve`, in a parameter that runs from 0 at `from` to 1 at `to`.
Breaks breaks_of(const Handle(Geom_Curve) & curve, double from, double to);
/// The breaks of a function's derivative.
Breaks differentiated(Breaks breaks);

/// A part of a curve, whose parameter is an affine image of that of the function which it stands for.
struct FittedCurve {
    Handle(Geom_Curve) curve;
    double first;
    double last;
};

using CurveFunction = std::function<gp_Pnt(double)>;
using SurfaceFunction = std::function<gp_Pnt(double u, double v)>;

/// The line, circle or ellipse along which `function` moves uniformly from 0 to 1, if there is one.
std::optional<FittedCurve> uniform_conic(const CurveFunction& function);

/// A B-spline over [0, 1].
Handle(Geom_Curve) fit_spline_curve(const CurveFunction& function, const Breaks& breaks = {});

/// A B-spline of `degree` over the range, its knots halved where it strays more than `tolerance` from
/// `function`; `error` is the largest distance that it found. It gives up after a bounded number of halvings.
struct DegreeFit {
    Handle(Geom_BSplineCurve) curve;
    double error;
};
DegreeFit fit_spline_curve(const CurveFunction& function, int degree, double tolerance,
                           const FitRange& range);

/// The `uniform_conic` where there is one, else a B-spline.
FittedCurve fit_curve(const CurveFunction& function, const Breaks& breaks = {});

/// A line where `function` moves at unit speed along one, else a B-spline. `scale` is the length in space of
/// a unit of the plane.
Handle(Geom2d_Curve)
    fit_curve2d(const std::function<gp_Pnt2d(double)>& function, const FitRange& range, double scale);

/// Asks `function` for runs of points with one `v`, which it may make use of.
Handle(Geom_BSplineSurface)
    fit_surface(const SurfaceFunction& function, const FitRange& u, const FitRange& v);

}  // namespace VEK::ops
