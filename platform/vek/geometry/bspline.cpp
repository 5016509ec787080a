/*
 * Builds B-spline curves and surfaces on the engine's geometry, and evaluates, bounds, cuts and
 * moves them. Each `make` checks knots and control points first, hands them to the engine, makes
 * the result periodic where it closes smoothly, and wraps it; refused input gives an empty
 * optional. Changes are made to a copy of the engine's geometry, which is then wrapped anew, so
 * that the lists kept beside the geometry are replaced along with it. A `bs2_curve` is a
 * `bs3_curve` in the plane z = 0 and passes its work on to that.
 */
#include "platform/vek/geometry/bspline.h"

#include <algorithm>
#include <cmath>

#include <Precision.hxx>

#include "platform/vek/geometry/curves.h"
#include "platform/vek/geometry/detail/engineGeometry.h"
#include "platform/vek/geometry/detail/numerics.h"
#include "platform/vek/geometry/detail/splineData.h"

namespace VEK {
namespace {

/// Knots as the engine takes them.
struct KnotVector {
    // Each distinct knot once, in rising order, with its multiplicity at the same index of
    // `counts`.
    std::vector<double> values;
    std::vector<int> counts;

    // The arrays refer to the storage of the vectors and do not copy it, so this object must
    // outlive them and must not be empty.
    TColStd_Array1OfReal knots() const { return {values.front(), 1, static_cast<int>(values.size())}; }
    TColStd_Array1OfInteger multiplicities() const {
        return {counts.front(), 1, static_cast<int>(counts.size())};
    }
};

// Takes a full knot list, of count + degree + 1 values, or an abridged one that leaves out one
// knot at each end. For degree 3 and 4 control points, the full 0 0 0 0 1 1 1 1 and the abridged 0
// 0 0 1 1 1 both give the values 0 and 1 with multiplicities 4 and 4.
std::optional<KnotVector> distinct_knots(std::span<const double> knots, int degree, int count) {
    const int given = static_cast<int>(knots.size());
    const bool abridged = given == count + degree - 1;
    // This also ensures at least two knots, so that `front` and `back` below have something to
    // read.
    if (degree < 1 || count <= degree || (given != count + degree + 1 && !abridged)) return {};
    if (!std::ranges::all_of(knots, [](double t) { return std::isfinite(t); })) return {};

    // Knots closer than this, relative to the whole span, count as one and take the value of the
    // first of them. A knot that falls back by more makes the list invalid.
    const double resolution = 1e-13 * (knots.back() - knots.front());
    KnotVector result;
    for (const double knot : knots) {
        if (result.values.empty() || knot > result.values.back() + resolution) {
            result.values.push_back(knot);
            result.counts.push_back(0);
        } else if (knot < result.values.back() - resolution) {
            return {};
        }
        ++result.counts.back();
    }
    if (abridged) ++result.counts.front(), ++result.counts.back();
    const auto fits = [&](int multiplicity) { return multiplicity <= degree; };
    // The size test has to come first, as the range between the first and last counts exists only
    // with two or more. An inner knot repeated more than `degree` times would let the curve come
    // apart there; the ends may have one more.
    if (result.counts.size() < 2 || !std::all_of(result.counts.begin() + 1, result.counts.end() - 1, fits))
        return {};
    if (std::max(result.counts.front(), result.counts.back()) > degree + 1) return {};
    return result;
}

// An empty list of weights is allowed and means that all are 1. A weight of zero or less is
// refused, as it could make the denominator of a rational point vanish.
bool is_valid_net(std::span<const position> points, std::span<const double> weights) {
    return std::ranges::all_of(points, &position::is_finite) &&
           (weights.empty() || weights.size() == points.size()) &&
           std::ranges::all_of(weights, [](double w) { return std::isfinite(w) && w > 0; });
}

// Only the directions of the end tangents are compared, not their lengths.
bool closes_smoothly(const Geom_Curve& curve) {
    constexpr double kSmoothAngle = 1e-7;
    const double first = curve.FirstParameter();
    const double last = curve.LastParameter();
    return curve.Value(first).IsEqual(curve.Value(last), Precision::Confusion()) &&
           parallel(engine::from_engine(curve.DN(first, 1)), engine::from_engine(curve.DN(last, 1)),
                    kSmoothAngle);
}

void make_periodic_where_smooth(Geom_BSplineSurface& surface) {
    const par_box range = detail::bounds_of(surface);
    bool inU = surface.IsUClosed();
    bool inV = surface.IsVClosed();
    // The curve of constant v runs along u, so it is `VIso` that tells whether the surface closes
    // in u, and `UIso` in v. Three such curves stand for all of them, and one that fails settles
    // its direction.
    for (const double share : {0.13, 0.5, 0.87}) {
        inU = inU && closes_smoothly(*surface.VIso(range.v_range().interpolate(share)));
        inV = inV && closes_smoothly(*surface.UIso(range.u_range().interpolate(share)));
    }
    if (!inU && !inV) return;
    // Where the end knots are not fully repeated, the parameter range begins after the first knot
    // and ends before the last. Cutting to the range makes its ends the end knots before the
    // surface becomes periodic.
    surface.Segment(range.low().u, range.high().u, range.low().v, range.high().v);
    if (inU) surface.SetUPeriodic();
    if (inV) surface.SetVPeriodic();
}

// `Copy` returns a handle to the base class, hence the cast. Changing the copy leaves the geometry
// in `data_` as it was.
template <class Geometry>
Handle(Geometry) copy_of(const Handle(Geometry) & geometry) {
    return Handle(Geometry)::DownCast(geometry->Copy());
}

// An affine map moves a B-spline just as it moves its poles, with knots and weights unchanged, so
// mapping each pole is enough.
gp_Pnt mapped(const gp_Pnt& point, const transf& map) {
    return engine::to_engine(engine::from_engine(point) * map);
}

std::optional<bs2_curve> lowered(std::optional<bs3_curve> lifted) {
    return lifted ? std::optional(bs2_curve(*std::move(lifted))) : std::nullopt;
}

}  // namespace

std::optional<bs3_curve> bs3_curve::make(int degree, std::span<const position> controlPoints,
                                         std::span<const double> weights, std::span<const double> knots) {
    const int count = static_cast<int>(controlPoints.size());
    const std::optional<KnotVector> distinct = distinct_knots(knots, degree, count);
    if (!distinct || !is_valid_net(controlPoints, weights)) return {};

    TColgp_Array1OfPnt poles(1, count);
    TColStd_Array1OfReal poleWeights(1, count);
    for (int i = 0; i < count; ++i) {
        poles(i + 1) = engine::to_engine(controlPoints[i]);
        poleWeights(i + 1) = weights.empty() ? 1 : weights[i];
    }
    // The engine throws on data that it does not accept, even after the checks above, and the
    // caller then gets an empty result like that for a bad knot list.
    try {
        Handle(Geom_BSplineCurve) curve =
            new Geom_BSplineCurve(poles, poleWeights, distinct->knots(), distinct->multiplicities(), degree);
        if (closes_smoothly(*curve)) {
            // As for surfaces, the ends of the range must be the end knots before the curve
            // becomes periodic.
            curve->Segment(curve->FirstParameter(), curve->LastParameter());
            curve->SetPeriodic();
        }
        return detail::wrap(curve);
    } catch (const Standard_Failure&) {
        return {};
    }
}

int bs3_curve::degree() const { return data_->geometry->Degree(); }
const std::vector<position>& bs3_curve::control_points() const { return data_->controlPoints; }
const std::vector<double>& bs3_curve::weights() const { return data_->weights; }
const std::vector<double>& bs3_curve::knots() const { return data_->knots; }
bool bs3_curve::periodic() const { return data_->geometry->IsPeriodic(); }
bool bs3_curve::closed() const { return is_equal(control_points().front(), control_points().back()); }

interval bs3_curve::param_range() const {
    return {data_->geometry->FirstParameter(), data_->geometry->LastParameter()};
}

position bs3_curve::evaluate(double t) const { return engine::from_engine(data_->geometry->Value(t)); }

// At a knot the derivative may differ between the two sides, and `fromBelow` chooses the span
// before it. With a range of 0 to 10 and t = 5 the step is 1e-13, so the derivative is taken at 5
// - 1e-13 or 5 + 1e-13. At an end of a curve that is not periodic the step would leave the range,
// and t itself is used.
vector bs3_curve::derivative(double t, int order, bool fromBelow) const {
    // A step that is lost in rounding everywhere but in the choice of the span.
    const interval range = param_range();
    const double step = 1e-14 * std::max({std::abs(t), std::abs(range.low()), std::abs(range.high())});
    const double beside = fromBelow ? t - step : t + step;
    const bool atEnd = !periodic() && !range.contains(beside);
    return engine::from_engine(data_->geometry->DN(atEnd ? t : beside, order));
}

// The box grows only by points of the curve, never by control points, which may lie well off it.
// Between neighbouring parameters, a coordinate whose derivative changes sign has an extreme,
// which is then found by halving.
box bs3_curve::bound(const interval& range) const {
    const std::vector<double> ends =
        detail::knots_within(knots(), periodic() ? param_range().length() : 0, range);
    const std::vector<double> params = detail::subdivided(ends, 2 * degree(), 16);
    box result(evaluate(params.front()));
    vector before = derivative(params.front());
    for (std::size_t i = 1; i < params.size(); ++i) {
        result |= evaluate(params[i]);
        // Read from below here and from above for the next step, so that a kink at a knot is not
        // taken for an extreme inside a span. The point at the knot is in the box already.
        const vector after = derivative(params[i], 1, true);
        for (std::size_t axis = 0; axis < 3; ++axis) {
            if (before[axis] * after[axis] >= 0) continue;
            // A coordinate is flat at its extreme, so that half the digits of the parameter give all of its
            // own.
            interval bracket(params[i - 1], params[i]);
            for (int halving = 0; halving < 26; ++halving) {
                // If the sign has already changed at the middle, the extreme lies in the lower
                // half, otherwise in the upper.
                const bool passed = derivative(bracket.mid())[axis] * before[axis] < 0;
                bracket = {bracket.mid(), passed ? bracket.low() : bracket.high()};
            }
            result |= evaluate(bracket.mid());
        }
        before = derivative(params[i]);
    }
    return result;
}

std::optional<bs3_curve> bs3_curve::subset(const interval& range) const {
    const interval whole = param_range();
    const interval part = detail::limited(whole, periodic() ? whole.length() : 0, range);
    // A part too short for the engine to tell its ends apart gives no curve, which is also how
    // `split` finds that it was asked to cut at an end.
    if (range.empty() || part.length() <= Precision::PConfusion()) return {};
    try {
        const Handle(Geom_BSplineCurve) piece = copy_of(data_->geometry);
        piece->Segment(part.low(), part.high());
        // The engine brings a piece of a periodic curve back to the principal turn.
        TColStd_Array1OfReal knots(piece->Knots());
        // On a turn of 0 to 10, a part from 12 to 15 comes back starting at 2. The shift of 10
        // puts its knots where the caller asked for them, so that parameters of the whole still
        // hold on the piece.
        const double shift = part.low() - piece->FirstParameter();
        for (double& knot : knots) knot += shift;
        piece->SetKnots(knots);
        return detail::wrap(piece);
    } catch (const Standard_Failure&) {
        return {};
    }
}

// Returns the part before t and keeps the part after it. This curve is replaced only once both
// parts exist, so a failed split leaves it unchanged.
std::optional<bs3_curve> bs3_curve::split(double t) {
    const interval range = param_range();
    if (!range.contains(t)) return {};
    std::optional<bs3_curve> before = subset({range.low(), t});
    std::optional<bs3_curve> after = subset({t, range.high()});
    if (!before || !after) return {};
    *this = *std::move(after);
    return before;
}

bs3_curve& bs3_curve::operator*=(const transf& map) {
    const Handle(Geom_BSplineCurve) moved = copy_of(data_->geometry);
    for (int i = 1; i <= moved->NbPoles(); ++i) moved->SetPole(i, mapped(moved->Pole(i), map));
    return *this = detail::wrap(moved);
}

std::optional<bs2_curve> bs2_curve::make(int degree, std::span<const par_pos> controlPoints,
                                         std::span<const double> weights, std::span<const double> knots) {
    std::vector<position> points;
    for (const par_pos& p : controlPoints) points.emplace_back(p.u, p.v, 0);
    return lowered(bs3_curve::make(degree, points, weights, knots));
}

std::vector<par_pos> bs2_curve::control_points() const {
    std::vector<par_pos> points;
    for (const position& p : lifted_.control_points()) points.emplace_back(p.x(), p.y());
    return points;
}

par_pos bs2_curve::evaluate(double t) const {
    const position p = lifted_.evaluate(t);
    return {p.x(), p.y()};
}

par_vec bs2_curve::derivative(double t, int order) const {
    const vector d = lifted_.derivative(t, order);
    return {d.x(), d.y()};
}

// The search is done in space by `intcurve`, with the point lifted into the plane of the curve.
double bs2_curve::param(const par_pos& point, std::optional<double> guess) const {
    return intcurve(lifted_).param({point.u, point.v, 0}, guess);
}

// A range that is not bounded stands for the whole curve.
par_box bs2_curve::bound(const interval& range) const {
    const box bounds = lifted_.bound(range.bounded() ? range : lifted_.param_range());
    return {bounds.x_range(), bounds.y_range()};
}

std::optional<bs2_curve> bs2_curve::subset(const interval& range) const {
    return lowered(lifted_.subset(range));
}

// The lifted curve is split in place, so this curve keeps the part after t, or stays whole if
// nothing is returned.
std::optional<bs2_curve> bs2_curve::split(double t) { return lowered(lifted_.split(t)); }

void bs2_curve::shift(const par_vec& offset) { lifted_ *= translate_transf({offset.du, offset.dv, 0}); }

std::optional<bs3_surface> bs3_surface::make(int degreeU, int countU, int degreeV, int countV,
                                             std::span<const position> controlPoints,
                                             std::span<const double> weights, std::span<const double> knotsU,
                                             std::span<const double> knotsV) {
    const std::optional<KnotVector> inU = distinct_knots(knotsU, degreeU, countU);
    const std::optional<KnotVector> inV = distinct_knots(knotsV, degreeV, countV);
    // Both counts are known to be positive by now, as `distinct_knots` refuses a count that does
    // not exceed the degree, so the conversion to an unsigned size cannot wrap.
    if (!inU || !inV || controlPoints.size() != static_cast<std::size_t>(countU) * countV) return {};
    if (!is_valid_net(controlPoints, weights)) return {};

    TColgp_Array2OfPnt poles(1, countU, 1, countV);
    TColStd_Array2OfReal poleWeights(1, countU, 1, countV);
    for (int i = 0; i < countU; ++i) {
        for (int j = 0; j < countV; ++j) {
            // Control points come with v running fastest, and the engine counts from 1. With
            // `countV` = 4, i = 2 and j = 1 read index 9 and fill pole (3, 2).
            poles(i + 1, j + 1) = engine::to_engine(controlPoints[i * countV + j]);
            poleWeights(i + 1, j + 1) = weights.empty() ? 1 : weights[i * countV + j];
        }
    }
    try {
        Handle(Geom_BSplineSurface) surface =
            new Geom_BSplineSurface(poles, poleWeights, inU->knots(), inV->knots(), inU->multiplicities(),
                                    inV->multiplicities(), degreeU, degreeV);
        make_periodic_where_smooth(*surface);
        return detail::wrap(surface);
    } catch (const Standard_Failure&) {
        return {};
    }
}

int bs3_surface::degree_u() const { return data_->geometry->UDegree(); }
int bs3_surface::degree_v() const { return data_->geometry->VDegree(); }
// The rule for a full knot list turned round: 8 knots of degree 3 belong to 4 control points.
int bs3_surface::count_u() const { return static_cast<int>(knots_u().size()) - degree_u() - 1; }
int bs3_surface::count_v() const { return static_cast<int>(knots_v().size()) - degree_v() - 1; }
const std::vector<position>& bs3_surface::control_points() const { return data_->controlPoints; }
const std::vector<double>& bs3_surface::weights() const { return data_->weights; }
const std::vector<double>& bs3_surface::knots_u() const { return data_->knotsU; }
const std::vector<double>& bs3_surface::knots_v() const { return data_->knotsV; }
bool bs3_surface::periodic_u() const { return data_->geometry->IsUPeriodic(); }
bool bs3_surface::periodic_v() const { return data_->geometry->IsVPeriodic(); }
bool bs3_surface::closed_u() const { return data_->geometry->IsUClosed(); }
bool bs3_surface::closed_v() const { return data_->geometry->IsVClosed(); }
par_box bs3_surface::param_range() const { return detail::bounds_of(*data_->geometry); }

position bs3_surface::evaluate(const par_pos& uv) const {
    return engine::from_engine(data_->geometry->Value(uv.u, uv.v));
}

// `SetPole` without a weight keeps the weight that the pole has, so a rational surface stays
// rational in the same way.
bs3_surface& bs3_surface::operator*=(const transf& map) {
    const Handle(Geom_BSplineSurface) moved = copy_of(data_->geometry);
    for (int i = 1; i <= moved->NbUPoles(); ++i) {
        for (int j = 1; j <= moved->NbVPoles(); ++j) moved->SetPole(i, j, mapped(moved->Pole(i, j), map));
    }
    return *this = detail::wrap(moved);
}

}  // namespace VEK
