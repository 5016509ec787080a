/*
 * Approximates a surface by a bicubic B-spline: it samples a grid over a parameter box, solves for
 * the control points by least squares and measures the error halfway between the samples.
 * Directions without a fixed count of spans start at one and double until that error meets the
 * tolerance. For a face, the surface and the box come from the face, and the result is turned
 * round where its normal opposes the face's. Control points are laid out with v running fastest
 * throughout.
 */
#include "platform/vek/ops/refitFace.h"

#include <cmath>
#include <vector>

#include <Eigen/Dense>

#include "platform/vek/geometry/surface.h"
#include "platform/vek/geometry/surfaces.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/model/geometryEntities.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/ops/faceRange.h"

namespace VEK::ops {
namespace {

/// Spans beyond this are taken for a face that no bicubic fits.
constexpr int kMostSpans = 256;
/// Samples per span in each direction.
constexpr int kSamplesPerSpan = 4;

/// The clamped uniform cubic knots of `spans` spans over [low, high], ends included four times.
std::vector<double> knots_of(int spans, const interval& range) {
    // The loop adds each end once, so three more copies make four. Two spans over [0, 1] give 0 0
    // 0 0 0.5 1 1 1 1: nine knots for five control points, in general spans + 3.
    std::vector<double> knots(3, range.low());
    for (int k = 0; k <= spans; ++k) knots.push_back(range.low() + range.length() * k / spans);
    knots.insert(knots.end(), 3, range.high());
    return knots;
}

/// The values of the cubic B-splines of `knots` at `t`.
Eigen::RowVectorXd basis(const std::vector<double>& knots, double t) {
    const int count = static_cast<int>(knots.size()) - 4;
    Eigen::RowVectorXd values = Eigen::RowVectorXd::Zero(count);
    // The search stops at the last span, so the upper end of the range belongs to it instead of
    // running into the repeated knots. With the knots 0 0 0 0 0.5 1 1 1 1 and t = 1, `span` ends
    // at 4, which is [0.5, 1].
    int span = 3;
    while (span + 1 < count && t >= knots[span + 1]) ++span;
    std::array<double, 4> n{1, 0, 0, 0};
    // Cox-de Boor recurrence: after step d, n[r] holds the value of the degree-d function with
    // index span - d + r. Only these d + 1 functions can be nonzero at t.
    for (int d = 1; d <= 3; ++d) {
        std::array<double, 4> next{};
        for (int r = 0; r <= d; ++r) {
            const int i = span - d + r;
            double value = 0;
            if (r > 0) {
                // The repeated end knots give intervals of length zero; their term counts as zero
                // instead of dividing by it.
                const double l = knots[i + d] - knots[i];
                if (l > 0) value += (t - knots[i]) / l * n[r - 1];
            }
            if (r < d) {
                const double l = knots[i + d + 1] - knots[i + 1];
                if (l > 0) value += (knots[i + d + 1] - t) / l * n[r];
            }
            next[r] = value;
        }
        n = next;
    }
    for (int r = 0; r <= 3; ++r) values(span - 3 + r) = n[r];
    return values;
}

// Evenly spaced with both ends included: 5 samples of [0, 1] are 0, 0.25, 0.5, 0.75 and 1. `count`
// must be at least 2, since the step divides by count - 1.
std::vector<double> samples(const interval& range, int count) {
    std::vector<double> at;
    for (int k = 0; k < count; ++k) at.push_back(range.low() + range.length() * k / (count - 1));
    return at;
}

/// The least-squares map from samples at `at` to the control points of `knots`.
Eigen::MatrixXd fitter(const std::vector<double>& knots, const std::vector<double>& at) {
    Eigen::MatrixXd b(at.size(), knots.size() - 4);
    for (std::size_t k = 0; k < at.size(); ++k) b.row(static_cast<Eigen::Index>(k)) = basis(knots, at[k]);
    // Normal equations, solved for all samples at once. The result has a row per control point and
    // a column per sample and does not depend on the sampled values, so one matrix serves x, y and
    // z.
    return (b.transpose() * b).ldlt().solve(b.transpose());
}

struct Fit {
    bs3_surface surface;
    double error;
};

Fit fit(const surface& support, const par_box& range, int spansU, int spansV) {
    const std::vector<double> ku = knots_of(spansU, range.u_range()), kv = knots_of(spansV, range.v_range());
    // There are 4 * spans + 1 samples for spans + 3 control points, 5 for 4 at one span and 9 for
    // 5 at two. The surplus makes this a fit and not an interpolation, so even the borders may
    // leave the surface a little.
    const std::vector<double> su = samples(range.u_range(), kSamplesPerSpan * spansU + 1);
    const std::vector<double> sv = samples(range.v_range(), kSamplesPerSpan * spansV + 1);
    const Eigen::MatrixXd au = fitter(ku, su), av = fitter(kv, sv);

    std::array<Eigen::MatrixXd, 3> values;
    for (Eigen::MatrixXd& coordinate : values) coordinate.resize(su.size(), sv.size());
    for (std::size_t i = 0; i < su.size(); ++i)
        for (std::size_t j = 0; j < sv.size(); ++j) {
            const position p = support.evaluate({su[i], sv[j]});
            for (int c = 0; c < 3; ++c) values[c](i, j) = p[c];
        }
    const int countU = spansU + 3, countV = spansV + 3;
    std::vector<position> poles(static_cast<std::size_t>(countU) * countV);
    std::array<Eigen::MatrixXd, 3> fitted;
    // Rows run along u and columns along v, so the left factor fits each column in u and the right
    // one each row in v. This gives the least-squares answer for the whole grid without one large
    // system.
    for (int c = 0; c < 3; ++c) fitted[c] = au * values[c] * av.transpose();
    for (int i = 0; i < countU; ++i)
        for (int j = 0; j < countV; ++j) {
            const position p(fitted[0](i, j), fitted[1](i, j), fitted[2](i, j));
            require(p.is_finite(), error::kFailed);
            poles[i * countV + j] = p;
        }
    std::optional<bs3_surface> made = bs3_surface::make(3, countU, 3, countV, poles, {}, ku, kv);
    require(made.has_value(), error::kFailed);

    // The error between the samples, where a fit strays most.
    double error = 0;
    // One span has 5 samples, so the fractions are 0.125, 0.375, 0.625 and 0.875. Both surfaces
    // are evaluated at the same parameters, so a fit that slides along the surface counts as error
    // too.
    for (double fu = 0.5 / (su.size() - 1); fu < 1; fu += 1.0 / (su.size() - 1))
        for (double fv = 0.5 / (sv.size() - 1); fv < 1; fv += 1.0 / (sv.size() - 1)) {
            const par_pos at{range.u_range().low() + fu * range.u_range().length(),
                             range.v_range().low() + fv * range.v_range().length()};
            error = std::max(error, distance(made->evaluate(at), support.evaluate(at)));
        }
    return {*made, error};
}

/// The same surface with u running the other way.
bs3_surface turned(const bs3_surface& fitted) {
    // Reversing one parameter direction flips the normal and leaves the set of points as it is.
    const int countU = fitted.count_u(), countV = fitted.count_v();
    std::vector<position> poles(fitted.control_points().size());
    for (int i = 0; i < countU; ++i)
        for (int j = 0; j < countV; ++j)
            poles[i * countV + j] = fitted.control_points()[(countU - 1 - i) * countV + j];
    std::vector<double> knots;
    const std::vector<double>& old = fitted.knots_u();
    // Mirroring the knots while walking backwards keeps them ascending and the range unchanged:
    // over [2, 6], the knot 3 becomes 5.
    for (auto it = old.rbegin(); it != old.rend(); ++it) knots.push_back(old.front() + old.back() - *it);
    return *bs3_surface::make(3, countU, 3, countV, poles, {}, knots, fitted.knots_v());
}

}  // namespace

SurfaceFit refit_surface(const surface& support, const par_box& range, const RefitSpans& u,
                         const RefitSpans& v) {
    // A given count of spans takes precedence, and the tolerance beside it is not looked at.
    for (const RefitSpans* direction : {&u, &v})
        require(direction->spans ? *direction->spans >= 1 && *direction->spans <= kMostSpans
                                 : direction->tolerance > 0 && std::isfinite(direction->tolerance));
    require(range.bounded() && !range.empty(), error::kUnsupported);
    int spansU = u.spans.value_or(1), spansV = v.spans.value_or(1);
    Fit made = fit(support, range, spansU, spansV);
    // The stricter tolerance rules the whole fit. With both counts fixed it is infinite, so the
    // first fit stands whatever its error.
    const double tolerance = std::min(u.spans ? INFINITY : u.tolerance, v.spans ? INFINITY : v.tolerance);
    while (made.error > tolerance) {
        require((!u.spans && spansU < kMostSpans) || (!v.spans && spansV < kMostSpans), error::kUnsupported);
        // The error is not split by direction, so both free directions grow together. Doubling
        // from 1 reaches 256 exactly and never passes it.
        if (!u.spans && spansU < kMostSpans) spansU *= 2;
        if (!v.spans && spansV < kMostSpans) spansV *= 2;
        made = fit(support, range, spansU, spansV);
    }
    return {made.surface, made.error};
}

bs3_surface refit_face(const FACE* face, const RefitSpans& u, const RefitSpans& v) {
    require_alive(face);
    require(face->geometry() != nullptr, error::kFaceWithoutSurface);
    const surface& support = face->geometry()->equation();
    const par_box range = param_range_of(face);
    const SurfaceFit made = refit_surface(support, range, u, v);

    // The fitted surface's normal goes where the face's does.
    const par_pos mid = range.mid();
    const unit_vector own = support.evaluate_normal(mid);
    const vector faceNormal = face->reversed() ? -vector(own) : vector(own);
    const spline fitted(made.surface);
    // The fitted normal is taken at the point in space, not at `mid`. Only the sign of the product
    // matters, as the two normals need not be quite parallel.
    if (dot(vector(fitted.point_normal(support.evaluate(mid))), faceNormal) < 0) return turned(made.surface);
    return made.surface;
}

}  // namespace VEK::ops
