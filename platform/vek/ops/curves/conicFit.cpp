/*
 * Fits lines, circles and ellipses to points by linear least squares. `Spread` first finds the
 * centre, axes and size of the points; a conic is then solved in those flat, scaled coordinates
 * and carried back into space. Pinned ends and tangents are not exact constraints but equations of
 * very large weight in the same system. Last, the curve is turned to run as the points do and,
 * where asked, limited to them. At least one point is needed, as the first serves as origin.
 */
#include "platform/vek/ops/curves/conicFit.h"

#include <cmath>
#include <numbers>

#include <Eigen/Dense>

#include "platform/vek/geometry/curves.h"
#include "platform/vek/ops/detail/eigenVectors.h"

namespace VEK::ops {
namespace {

/// Conditions enter a fit as equations of this weight.
constexpr double kBinding = 1e6;

// Errors are squared, so an error of 1e-6 at a pinned end costs as much as an error of 1 at
// another point.
double weight_of(const ConicFit& fit, std::size_t index) {
    return (index == 0 && fit.start.pinned) || (index + 1 == fit.points.size() && fit.end.pinned) ? kBinding
                                                                                                  : 1;
}

/// The points' centre and principal axes, the longest first.
struct Spread {
    position centre;
    unit_vector x;
    unit_vector y;
    // The greatest distance from the first point, not from the centre. It is the unit of the local
    // coordinates.
    double size = 0;

    explicit Spread(const ConicFit& fit) {
        double weights = 0;
        vector sum;
        for (std::size_t i = 0; i < fit.points.size(); ++i) {
            // Squared, because the rows below carry the plain weight and least squares squares
            // them. With one end pinned the centre all but falls on it; with both, midway between
            // them.
            const double weight = weight_of(fit, i) * weight_of(fit, i);
            sum += (fit.points[i] - fit.points[0]) * weight;
            weights += weight;
            size = std::max(size, distance(fit.points[i], fit.points[0]));
        }
        centre = fit.points[0] + sum / weights;
        // The two spare rows are for tangents. Left at zero, they have no effect on the axes.
        Eigen::MatrixX3d rows = Eigen::MatrixX3d::Zero(static_cast<Eigen::Index>(fit.points.size()) + 2, 3);
        Eigen::Index row = 0;
        for (std::size_t i = 0; i < fit.points.size(); ++i)
            rows.row(row++) = to_eigen((fit.points[i] - centre) * weight_of(fit, i));
        for (const FitEnd* end : {&fit.start, &fit.end}) {
            // Scaled by the size, a tangent counts like a pinned point that far from the centre,
            // whatever the scale of the model.
            if (end->tangent) rows.row(row++) = to_eigen(*end->tangent * (kBinding * size));
        }
        const Eigen::JacobiSVD<Eigen::MatrixX3d> axes(rows, Eigen::ComputeFullV);
        // Singular values come in falling order, so the first column is the direction of the
        // widest spread.
        x = normalise(from_eigen(axes.matrixV().col(0)));
        y = normalise(fit.normal ? cross(*fit.normal, x) : from_eigen(axes.matrixV().col(1)));
    }

    Eigen::Vector2d flat(const vector& v) const { return {dot(v, x), dot(v, y)}; }
    Eigen::Vector2d local(const position& point) const { return flat(point - centre) / size; }
};

/// The terms of a conic a x^2 + b xy + (1 - a) y^2 + d x + e y + f = 0: those of d, e, f, a and b, and last
/// the constant one. A circle has a = 1/2 and b = 0, so that the fourth is counted from there.
using Terms = Eigen::Matrix<double, 1, 6>;

// With a = 1/2 + c, a x^2 + (1 - a) y^2 is (x^2 + y^2) / 2 + c (x^2 - y^2), which gives the fourth
// and last terms. As the factors of the squares add up to 1, the all-zero conic is ruled out and
// the equations stay linear.
Terms terms_at(const Eigen::Vector2d& p) {
    return {p.x(), p.y(), 1, p.x() * p.x() - p.y() * p.y(), p.x() * p.y(), p.squaredNorm() / 2};
}

/// The derivative of `terms_at` along `t`.
Terms terms_along(const Eigen::Vector2d& p, const Eigen::Vector2d& t) {
    return {t.x(), t.y(), 0, 2 * (p.x() * t.x() - p.y() * t.y()), p.x() * t.y() + p.y() * t.x(), p.dot(t)};
}

// Adds up the steps in angle between neighbouring points, each taken the shorter way: from 350 to
// 10 degrees is +20, not -340. Neighbours must therefore lie less than half a turn apart.
std::unique_ptr<curve> directed(std::unique_ptr<ellipse> conic, const ConicFit& fit, bool whole) {
    constexpr double kTurn = 2 * std::numbers::pi;
    if (!conic) return nullptr;
    double turned = 0;
    for (std::size_t i = 1; i < fit.points.size(); ++i) {
        turned += std::remainder(conic->param(fit.points[i]) - conic->param(fit.points[i - 1]), kTurn);
    }
    if (turned < 0)
        conic = ellipse::make(conic->centre(), -conic->normal(), conic->major_axis(), conic->radius_ratio());
    // Read after the possible turn, which changes the parameters. Points that go all the way round
    // leave the curve whole.
    const double start = conic->param(fit.points.front());
    if (!whole && std::abs(turned) < kTurn - resabs) conic->limit({start, start + std::abs(turned)});
    return conic;
}

// Solves for the first `unknowns` terms and leaves the others at zero: 3 make a circle, 5 an
// ellipse.
std::unique_ptr<curve> fit_conic(const ConicFit& fit, Eigen::Index unknowns, bool whole) {
    const Spread spread(fit);
    if (spread.size < resabs) return nullptr;
    Eigen::MatrixXd rows = Eigen::MatrixXd::Zero(static_cast<Eigen::Index>(fit.points.size()) + 2, 6);
    Eigen::Index row = 0;
    for (std::size_t i = 0; i < fit.points.size(); ++i)
        rows.row(row++) = terms_at(spread.local(fit.points[i])) * weight_of(fit, i);
    if (fit.start.tangent)
        rows.row(row++) =
            terms_along(spread.local(fit.points.front()), spread.flat(*fit.start.tangent)) * kBinding;
    if (fit.end.tangent)
        rows.row(row++) =
            terms_along(spread.local(fit.points.back()), spread.flat(*fit.end.tangent)) * kBinding;
    const Eigen::ColPivHouseholderQR<Eigen::MatrixXd> solver(rows.leftCols(unknowns));
    // Too low a rank means that the points do not settle the conic, as when a circle is sought
    // through points on a line.
    if (solver.rank() < unknowns) return nullptr;
    Eigen::Matrix<double, 5, 1> c = Eigen::Matrix<double, 5, 1>::Zero();
    c.head(unknowns) = solver.solve(-rows.col(5));

    // Completes the square. For a circle of radius r about the origin, the form is half the
    // identity, c[2] is -r^2 / 2 and the level r^2 / 2, so each semi-axis is sqrt(level / 0.5) =
    // r.
    const Eigen::Matrix2d form{{0.5 + c[3], c[4] / 2}, {c[4] / 2, 0.5 - c[3]}};
    const Eigen::Vector2d centre = -form.inverse() * c.head<2>() / 2;
    const double level = centre.dot(form * centre) - c[2];
    const Eigen::SelfAdjointEigenSolver<Eigen::Matrix2d> axes(form);
    // Hyperbolas, parabolas and conics without real points end here. The negated test also catches
    // NaN from a singular form.
    if (!(axes.eigenvalues()[0] > 0 && level > 0)) return nullptr;
    const auto in_space = [&](const Eigen::Vector2d& v) {
        return (spread.x * v.x() + spread.y * v.y()) * spread.size;
    };
    // The smaller eigenvalue comes first and belongs to the longer axis. Eigenvalues 0.2 and 0.8
    // give a radius ratio of 0.5.
    return directed(
        ellipse::make(spread.centre + in_space(centre), normalise(cross(spread.x, spread.y)),
                      in_space(axes.eigenvectors().col(0) * std::sqrt(level / axes.eigenvalues()[0])),
                      std::sqrt(axes.eigenvalues()[0] / axes.eigenvalues()[1])),
        fit, whole);
}

}  // namespace

std::unique_ptr<curve> fit_line(const ConicFit& fit) {
    const Spread spread(fit);
    // The sign of the axis is arbitrary, so the way from first to last point sets the direction.
    // Points that end where they began give null.
    const double run = dot(fit.points.back() - fit.points.front(), spread.x);
    if (std::abs(run) < resabs) return nullptr;
    auto line = std::make_unique<straight>(spread.centre, run > 0 ? spread.x : -spread.x);
    line->limit({line->param(fit.points.front()), line->param(fit.points.back())});
    return line;
}

std::unique_ptr<curve> fit_circle(const ConicFit& fit, bool whole) { return fit_conic(fit, 3, whole); }

std::unique_ptr<curve> fit_ellipse(const ConicFit& fit, bool whole) { return fit_conic(fit, 5, whole); }

}  // namespace VEK::ops
