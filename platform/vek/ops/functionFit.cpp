/*
 * Turns functions of one or two parameters into lines, circles, ellipses and B-splines that follow
 * them parameter for parameter. A spline is interpolated at the sites of a `SplineSpace`, compared
 * with the function between those sites, and interpolated again with the bad spans halved until it
 * is close enough or the rounds run out. Curves in space and in the plane go through this loop
 * directly. A surface uses it only to find its knots in each direction, and then solves for its
 * poles in one pass over a grid. Values travel as flat arrays of doubles, point after point, and
 * are turned into poles in place.
 */
#include "platform/vek/ops/functionFit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <span>

#include <BSplCLib.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom2d_Line.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Ellipse.hxx>
#include <Geom_Line.hxx>

#include "platform/vek/math/constants.h"
#include "platform/vek/math/outcome.h"

namespace VEK::ops {
namespace {

// Tried in rising order. Only the last is refined, so the lower ones serve just for functions that
// they match on the break knots alone.
constexpr std::array kDegrees{1, 3, 7};
/// Beyond this many derivatives a break is too mild to need a multiple knot.
constexpr int kSmoothEnough = 4;
// Missing the target asks for another round, while missing this limit makes `fit_spline` fail.
constexpr double kFitLimit = resfit / 10;
constexpr int kMostRefinements = 14;
/// Refinement that fails to halve the error this often in a row is chasing noise.
constexpr int kMostStalls = 2;
// Fractions of a span at which the error is measured. The middle is not among them, since an error
// that changes sign there would go unseen.
constexpr std::array kProbes{0.13, 0.41, 0.67, 0.92};
constexpr double kKnotSpacing = 1e-7;

/// A function with any number of coordinates.
using Sampler = std::function<void(double, std::span<double>)>;

/// The splines of one degree over one set of knots.
struct SplineSpace {
    int degree;
    std::vector<double> knots;
    std::vector<int> multiplicities;

    // End knots of multiplicity `degree + 1` make the spline start at its first pole and end at
    // its last, which `fit_curve2d` relies on for its chord.
    SplineSpace(int degree, const FitRange& range)
        : degree(degree), knots{range.first}, multiplicities{degree + 1} {
        Breaks breaks = range.breaks;
        // Each break is compared only with the last knot kept, so they have to come in order.
        std::sort(breaks.begin(), breaks.end(), [](Break a, Break b) { return a.at < b.at; });
        const double spacing = kKnotSpacing * (range.last - range.first);
        for (const Break& next : breaks) {
            // Breaks outside the range are dropped here too, so callers may pass all that a curve
            // has.
            if (next.at < range.first + spacing || next.at > range.last - spacing) continue;
            // A knot of multiplicity m leaves a spline `degree - m` times differentiable. At
            // degree 7 a break of continuity 2 gets 5 knots. At degree 1 the difference is -1, and
            // the floor of 1 still keeps the knot.
            const int count = next.continuity >= kSmoothEnough ? 1 : std::max(1, degree - next.continuity);
            if (next.at - knots.back() < spacing) {
                // Breaks this close become one knot, with the multiplicity that the sharper of
                // them needs.
                multiplicities.back() = std::max(multiplicities.back(), count);
            } else {
                knots.push_back(next.at);
                multiplicities.push_back(count);
            }
        }
        knots.push_back(range.last);
        multiplicities.push_back(degree + 1);
    }

    // The array refers to the vector's own storage instead of copying it, so it is good only until
    // the knots change. The same holds for the multiplicities below.
    TColStd_Array1OfReal knot_array() const { return {knots.front(), 1, static_cast<int>(knots.size())}; }
    TColStd_Array1OfInteger multiplicity_array() const {
        return {multiplicities.front(), 1, static_cast<int>(knots.size())};
    }
    TColStd_Array1OfReal flat_knots() const {
        // Each knot is repeated by its multiplicity: degree 1 on knots 0 and 1 gives 0, 0, 1, 1.
        TColStd_Array1OfReal flat(1, BSplCLib::KnotSequenceLength(multiplicity_array(), degree, false));
        BSplCLib::KnotSequence(knot_array(), multiplicity_array(), flat);
        return flat;
    }
    /// The Greville abscissae, at which interpolation is always possible.
    TColStd_Array1OfReal sites() const {
        const TColStd_Array1OfReal flat = flat_knots();
        // There are as many sites as poles. Degree 3 without breaks has 8 flat knots, so 8 - 3 - 1
        // = 4 of them.
        TColStd_Array1OfReal result(1, flat.Length() - degree - 1);
        BSplCLib::BuildSchoenbergPoints(degree, flat, result);
        // Sites are averages of knots, and rounding could put one just outside the range, where
        // the function need not be defined.
        for (double& site : result) site = std::clamp(site, knots.front(), knots.back());
        return result;
    }
    /// Turns `dimension` values for each site into poles.
    void solve(std::span<double> values, int dimension) const {
        const TColStd_Array1OfReal at = sites();
        TColStd_Array1OfInteger contact(1, at.Length());
        // Order 0 at each site means that values are matched there, not derivatives.
        contact.Init(0);
        int problem = 0;
        // Overwrites the values with the poles. They are laid out site by site, `dimension`
        // numbers for each.
        BSplCLib::Interpolate(degree, flat_knots(), at, contact, dimension, values.front(), problem);
        require(problem == 0, error::kFailed);
    }
    // Expects the spans in ascending order and works from the last, so that an insertion does not
    // shift the ones still to come. Knots 0, 1, 2 with spans 0 and 1 gain 1.5 first and then 0.5;
    // from the front, the second insertion would halve 0.5 to 1 instead.
    void halve(const std::vector<std::size_t>& spans) {
        for (auto span = spans.rbegin(); span != spans.rend(); ++span) {
            knots.insert(knots.begin() + *span + 1, (knots[*span] + knots[*span + 1]) / 2);
            multiplicities.insert(multiplicities.begin() + *span + 1, 1);
        }
    }
};

// `poles` has a fixed number of doubles per pole, `error` is the largest miss in a single
// coordinate, and `bad_spans` lists in ascending order the spans that miss the target.
struct Fit {
    SplineSpace space;
    std::vector<double> poles;
    double error = 0;
    std::vector<std::size_t> bad_spans;
};

Fit interpolate(const Sampler& function, int dimension, SplineSpace space, double target) {
    // Taken before `space` is moved into the result, which leaves it empty.
    const TColStd_Array1OfReal sites = space.sites();
    Fit fit{std::move(space), std::vector<double>(sites.Length() * dimension)};
    for (int i = 0; i < sites.Length(); ++i) {
        function(sites(i + 1), std::span(fit.poles).subspan(i * dimension, dimension));
    }
    fit.space.solve(fit.poles, dimension);

    const TColStd_Array1OfReal flat = fit.space.flat_knots();
    std::vector<double> wanted(dimension), found(dimension);
    // `Eval` takes a reference to the first of two integers, one for each end of the knots, so a
    // single one would not do.
    std::array<int, 2> extrapolation{fit.space.degree, fit.space.degree};
    for (std::size_t span = 0; span + 1 < fit.space.knots.size(); ++span) {
        double error = 0;
        for (double probe : kProbes) {
            const double at = std::lerp(fit.space.knots[span], fit.space.knots[span + 1], probe);
            function(at, wanted);
            BSplCLib::Eval(at, false, 0, extrapolation[0], fit.space.degree, flat, dimension, fit.poles[0],
                           found[0]);
            for (int i = 0; i < dimension; ++i) {
                // A NaN has to be caught here, because `std::max` would keep the old error and the
                // spline would pass as a good one.
                require(std::isfinite(wanted[i]), error::kFailed);
                error = std::max(error, std::abs(wanted[i] - found[i]));
            }
        }
        if (error > target) fit.bad_spans.push_back(span);
        fit.error = std::max(fit.error, error);
    }
    return fit;
}

/// The lowest degree that reproduces `function`, or the highest with as many knots as it needs.
Fit fit_spline(const Sampler& function, int dimension, const FitRange& range, double scale = 1) {
    // The error is measured by coordinate.
    const double target = kFitTarget / std::numbers::sqrt3 / scale;
    const double limit = kFitLimit / scale;
    std::optional<Fit> fit;
    // Ends at the first degree without bad spans. If none manages that, `fit` is left with the
    // highest degree, which the next loop refines.
    for (int degree : kDegrees) {
        fit = interpolate(function, dimension, SplineSpace(degree, range), target);
        if (fit->bad_spans.empty()) break;
    }
    for (int round = 0, stalls = 0;
         !fit->bad_spans.empty() && round < kMostRefinements && stalls < kMostStalls; ++round) {
        const double before = fit->error;
        fit->space.halve(fit->bad_spans);
        fit = interpolate(function, dimension, std::move(fit->space), target);
        // Only rounds that end below the limit can count as stalls, so a fit that would still be
        // rejected goes on refining. Below it, an error going from 8 to 5 counts as one, and from
        // 8 to 3 sets the count back to 0.
        stalls = fit->error < limit && fit->error > before / 2 ? stalls + 1 : 0;
    }
    // Bad spans may remain at this point, as long as the error is below the limit.
    require(fit->error < limit, error::kFailed);
    return std::move(*fit);
}

void store(const gp_Pnt& point, std::span<double> values, std::size_t index = 0) {
    point.Coord(values[3 * index], values[3 * index + 1], values[3 * index + 2]);
}

gp_Pnt point_at(std::span<const double> values, std::size_t index) {
    return {values[3 * index], values[3 * index + 1], values[3 * index + 2]};
}

/// The space that serves several curves of `function` along its first parameter.
SplineSpace space_along(const SurfaceFunction& function, const FitRange& along, const FitRange& across) {
    // The curves are fitted together, as one function of 18 coordinates, so a knot that any of
    // them needs ends up in the shared space. Their poles are thrown away.
    constexpr std::array kCurves{0.0, 0.19, 0.37, 0.58, 0.79, 1.0};
    const Sampler curves = [&](double at, std::span<double> values) {
        for (std::size_t i = 0; i < kCurves.size(); ++i) {
            store(function(at, std::lerp(across.first, across.last, kCurves[i])), values, i);
        }
    };
    return fit_spline(curves, 3 * kCurves.size(), along).space;
}

// Compares at equal fractions of both ranges, so the speed has to match as well as the shape: a
// straight path run as t squared is at a quarter of its length when t is 0.5, and fails.
bool follows(const FittedCurve& fitted, const CurveFunction& function) {
    constexpr int kSamples = 13;
    for (int i = 0; i <= kSamples; ++i) {
        const double at = static_cast<double>(i) / kSamples;
        const gp_Pnt point = fitted.curve->Value(std::lerp(fitted.first, fitted.last, at));
        // Written as a negation so that a NaN distance fails too.
        if (!(point.Distance(function(at)) <= kFitTarget)) return false;
    }
    return true;
}

std::optional<FittedCurve> chord_of(const CurveFunction& function) {
    const gp_Pnt start = function(0);
    const gp_Vec chord(start, function(1));
    // A closed or tiny curve has no usable chord direction.
    if (chord.Magnitude() <= kFitTarget) return std::nullopt;
    return FittedCurve{new Geom_Line(start, chord), 0, chord.Magnitude()};
}

/// Four evenly spaced points of `centre + a cos(angle) + b sin(angle)` give away the angle between them:
/// the first and third chord add up to twice its cosine times the second.
std::optional<FittedCurve> ellipse_through(const CurveFunction& function) {
    constexpr double kLeastBend = 1e-9;
    const std::array points{function(0).XYZ(), function(1. / 3).XYZ(), function(2. / 3).XYZ(),
                            function(1).XYZ()};
    const gp_XYZ middle = points[2] - points[1];
    if (middle.Modulus() <= kFitTarget) return std::nullopt;
    const double cosine =
        (points[1] - points[0] + points[3] - points[2]).Dot(middle) / 2 / middle.SquareModulus();
    // A cosine near 1 means no measurable bend, and would make the divisor of `a` vanish. One
    // below -0.5 means steps of more than 120 degrees, so more than a full turn in three.
    if (cosine > 1 - kLeastBend || cosine < -0.5 - kLeastBend) return std::nullopt;

    // A full turn has a cosine of exactly -0.5. Rounding may put it slightly lower, and the cap
    // keeps the sweep from passing 360 degrees.
    const double step = std::min(std::acos(cosine), 2 * std::numbers::pi / 3);
    // Angles count from the second point, so the four lie at -step, 0, step and 2 step. Adding or
    // subtracting the first and third then leaves only `a` or only `b`.
    const gp_XYZ a = (points[1] * 2 - points[0] - points[2]) / (2 - 2 * cosine);
    const gp_XYZ b = (points[2] - points[0]) / (2 * std::sin(step));
    const gp_Pnt centre(points[1] - a);
    const auto radius = [&](double angle) { return a * std::cos(angle) + b * std::sin(angle); };
    // With `a` and `b` parallel the ellipse collapses to a segment, and their cross product gives
    // no normal.
    if (a.Crossed(b).Modulus() <= resabs * std::max(a.Modulus(), b.Modulus())) return std::nullopt;

    // The angle at which the radius is longest; the shortest is a quarter turn on. With `a` = (1,
    // 0) and `b` = (0, 2) it is atan2(0, -3) / 2, or 90 degrees, where the radius is `b`.
    const double widest = std::atan2(2 * a.Dot(b), a.SquareModulus() - b.SquareModulus()) / 2;
    const double major = radius(widest).Modulus();
    const double minor = radius(widest + std::numbers::pi / 2).Modulus();
    if (major - minor <= kFitTarget) {
        // The x axis points at the start of the curve, so the parameter begins at 0.
        return FittedCurve{new Geom_Circle(gp_Ax2(centre, a.Crossed(b), radius(-step)), (major + minor) / 2),
                           0, 3 * step};
    }
    // An ellipse has to have its x axis along the major radius, so the start falls where it may. A
    // step of 30 degrees and a widest angle of 90 give 360 - 30 - 90 = 240, and the curve ends at
    // 330.
    const double first = std::fmod(2 * std::numbers::pi - step - widest, 2 * std::numbers::pi);
    return FittedCurve{new Geom_Ellipse(gp_Ax2(centre, a.Crossed(b), radius(widest)), major, minor), first,
                       first + 3 * step};
}

}  // namespace

// Positions are fractions of the way from `from` to `to`, which must differ but may run backwards.
// Those outside 0 to 1 are returned as well.
Breaks breaks_of(const Handle(Geom_Curve) & curve, double from, double to) {
    const GeomAdaptor_Curve adaptor(curve);
    if (adaptor.GetType() != GeomAbs_BSplineCurve) return {};
    const Handle(Geom_BSplineCurve) spline = adaptor.BSpline();
    const double period = spline->IsPeriodic() ? spline->Period() : 0;
    Breaks breaks;
    for (int i = 1; i <= spline->NbKnots(); ++i) {
        // The end knots of an open spline are not breaks, but on a periodic one the curve runs on
        // through them.
        if (period == 0 && (i == 1 || i == spline->NbKnots())) continue;
        double knot = spline->Knot(i);
        // Moves the knot into the period that starts at the lower end. With period 10, from 8 to
        // 12, a knot at 1 becomes 11, which is 0.75 of the way.
        if (period > 0) knot -= period * std::floor((knot - std::min(from, to)) / period);
        breaks.push_back(
            {(knot - from) / (to - from), std::max(0, spline->Degree() - spline->Multiplicity(i))});
    }
    return breaks;
}

Breaks differentiated(Breaks breaks) {
    // Differentiating costs one order of continuity. The floor of 0 keeps the multiplicity from
    // exceeding the degree.
    for (Break& at : breaks) at.continuity = std::max(0, at.continuity - 1);
    return breaks;
}

std::optional<FittedCurve> uniform_conic(const CurveFunction& function) {
    // Each guess rests on two or four points only, so it counts only once `follows` has checked it
    // along the whole curve.
    for (const auto guess : {chord_of, ellipse_through}) {
        if (auto fitted = guess(function); fitted && follows(*fitted, function)) return fitted;
    }
    return std::nullopt;
}

// A conic brings its own parameter range and a spline runs from 0 to 1, so callers must go by the
// range returned.
FittedCurve fit_curve(const CurveFunction& function, const Breaks& breaks) {
    if (auto conic = uniform_conic(function)) return *conic;
    return {fit_spline_curve(function, breaks), 0, 1};
}

Handle(Geom_Curve) fit_spline_curve(const CurveFunction& function, const Breaks& breaks) {
    const Fit fit = fit_spline([&](double at, std::span<double> values) { store(function(at), values); }, 3,
                               {0, 1, breaks});
    TColgp_Array1OfPnt poles(1, static_cast<int>(fit.poles.size() / 3));
    for (int i = 0; i < poles.Length(); ++i) poles(i + 1) = point_at(fit.poles, i);
    return new Geom_BSplineCurve(poles, fit.space.knot_array(), fit.space.multiplicity_array(),
                                 fit.space.degree);
}

// Unlike the other fits, this keeps the degree asked for and does not fail when the rounds run
// out: the caller has to compare the returned error with its tolerance.
DegreeFit fit_spline_curve(const CurveFunction& function, int degree, double tolerance,
                           const FitRange& range) {
    require(degree >= 1 && degree <= Geom_BSplineCurve::MaxDegree() && tolerance > 0 &&
            range.last > range.first);
    const Sampler sampler = [&](double at, std::span<double> values) { store(function(at), values); };
    // The error is measured by coordinate.
    const double target = tolerance / std::numbers::sqrt3;
    Fit fit = interpolate(sampler, 3, SplineSpace(degree, range), target);
    for (int round = 0; !fit.bad_spans.empty() && round < kMostRefinements; ++round) {
        fit.space.halve(fit.bad_spans);
        fit = interpolate(sampler, 3, std::move(fit.space), target);
    }
    TColgp_Array1OfPnt poles(1, static_cast<int>(fit.poles.size() / 3));
    for (int i = 0; i < poles.Length(); ++i) poles(i + 1) = point_at(fit.poles, i);
    // The error is per coordinate, and the square root of 3 turns it into a bound on the distance
    // at the probes.
    return {new Geom_BSplineCurve(poles, fit.space.knot_array(), fit.space.multiplicity_array(), degree),
            fit.error* std::numbers::sqrt3};
}

// The result keeps the parameter of `range`. `scale` turns lengths in the plane into the units of
// the fit target.
Handle(Geom2d_Curve)
    fit_curve2d(const std::function<gp_Pnt2d(double)>& function, const FitRange& range, double scale) {
    const Sampler sampler = [&](double at, std::span<double> values) {
        function(at).Coord(values[0], values[1]);
    };
    // A single segment is tried first without the breaks, since their knots would hide a straight
    // line from the test for two poles below.
    Fit fit = interpolate(sampler, 2, SplineSpace(1, {range.first, range.last}), kFitTarget / scale);
    if (!fit.bad_spans.empty()) fit = fit_spline(sampler, 2, range, scale);

    TColgp_Array1OfPnt2d poles(1, static_cast<int>(fit.poles.size() / 2));
    for (int i = 0; i < poles.Length(); ++i) poles(i + 1).SetCoord(fit.poles[2 * i], fit.poles[2 * i + 1]);
    const gp_Vec2d chord(poles.First(), poles.Last());
    // A `Geom2d_Line` moves at unit speed, so it can stand in only when the chord is as long as
    // the range.
    if (poles.Length() == 2 &&
        std::abs(chord.Magnitude() - (range.last - range.first)) * scale < kFitTarget) {
        // Iso lines are told by an exact direction.
        const auto exact = [&](double part) { return std::abs(part) * scale < kFitTarget / 10 ? 0 : part; };
        const gp_Dir2d direction(exact(chord.X()), exact(chord.Y()));
        // The origin is moved back so that `range.first` lands on the first pole. With that pole
        // at (3, 0), direction (1, 0) and a range from 2 to 5, the origin is (1, 0).
        return new Geom2d_Line(poles.First().Translated(gp_Vec2d(direction) * -range.first), direction);
    }
    return new Geom2d_BSplineCurve(poles, fit.space.knot_array(), fit.space.multiplicity_array(),
                                   fit.space.degree);
}

Handle(Geom_BSplineSurface)
    fit_surface(const SurfaceFunction& function, const FitRange& u, const FitRange& v) {
    const SplineSpace u_space = space_along(function, u, v);
    // The arguments are swapped because `space_along` varies the first one.
    const SplineSpace v_space = space_along([&](double b, double a) { return function(a, b); }, v, u);
    const TColStd_Array1OfReal u_sites = u_space.sites();
    const TColStd_Array1OfReal v_sites = v_space.sites();
    const int columns = u_sites.Length();
    const int rows = v_sites.Length();

    // One row for each v site, with its points in u order side by side. Both solves depend on this
    // layout.
    std::vector<double> values(3 * rows * columns);
    for (int row = 0; row < rows; ++row) {
        const std::span line = std::span(values).subspan(3 * row * columns, 3 * columns);
        for (int column = 0; column < columns; ++column) {
            store(function(u_sites(column + 1), v_sites(row + 1)), line, column);
        }
        u_space.solve(line, 3);
    }
    // Takes each row as one value of 3 * `columns` coordinates. With 4 columns and 5 rows, five
    // solves of 4 sites in 3 coordinates are followed by this one of 5 sites in 12.
    v_space.solve(values, 3 * columns);

    TColgp_Array2OfPnt poles(1, columns, 1, rows);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            poles(column + 1, row + 1) = point_at(values, row * columns + column);
        }
    }
    return new Geom_BSplineSurface(poles, u_space.knot_array(), v_space.knot_array(),
                                   u_space.multiplicity_array(), v_space.multiplicity_array(), u_space.degree,
                                   v_space.degree);
}

}  // namespace VEK::ops
