/*
 * Fits a B-spline to points by trying more and more knot spans until the largest miss is small
 * enough. `Fitter` drops repeated neighbours and takes the distance along the chords as each
 * point's parameter. For each span count it places the knots, then alternates between solving for
 * the control points and moving the parameters. `Equations` gathers the rows of that linear
 * problem and solves it with the given control points held. Reaching the span limit is an error,
 * not a looser curve.
 */
#include "platform/vek/ops/curves/pointFit.h"

#include <map>

#include <BSplCLib.hxx>
#include <Eigen/SparseCholesky>
#include <TColStd_Array1OfReal.hxx>
#include <math_Matrix.hxx>

#include "platform/vek/math/outcome.h"

namespace VEK::ops {
namespace {

/// Just enough to decide the control points that no data point has a say in.
constexpr double kSmoothing = 1e-6;
constexpr int kCorrections = 3;

/// The linear least-squares problem for the control points, some of which are given.
class Equations {
public:
    Equations(int unknowns, std::map<int, position> fixed) : unknowns_(unknowns), fixed_(std::move(fixed)) {
        for (const auto& [index, point] : fixed_) {
            // The row number is the present length of `targets_`, so the entry has to come before
            // its target is pushed.
            entries_.emplace_back(targets_.size(), index, 1);
            targets_.push_back(point.as_vector());
        }
    }

    /// The sum of the control points from `first` on, times `weights`, shall be `target`. Indices wrap round.
    void add(int first, const std::vector<double>& weights, vector target) {
        for (const double weight : weights) {
            const int index = first++ % unknowns_;
            if (const auto given = fixed_.find(index); given != fixed_.end()) {
                // The known part moves to the target, so that no other row pulls on a given point.
                // With weights 0.25 and 0.75 and the first point given as 4, a target of 10 leaves
                // 0.75 times the second to equal 9.
                target -= given->second.as_vector() * weight;
            } else {
                entries_.emplace_back(targets_.size(), index, weight);
            }
        }
        targets_.push_back(target);
    }

    std::vector<position> solve() const {
        Eigen::SparseMatrix<double> rows(std::ssize(targets_), unknowns_);
        rows.setFromTriplets(entries_.begin(), entries_.end());
        Eigen::MatrixXd targets(rows.rows(), 3);
        for (int i = 0; i < rows.rows(); ++i)
            targets.row(i) << targets_[i].x(), targets_[i].y(), targets_[i].z();
        const Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>> solver(rows.transpose() * rows);
        require(solver.info() == Eigen::Success, error::kFailed);
        const Eigen::MatrixXd solution = solver.solve(rows.transpose() * targets);
        std::vector<position> points;
        for (int i = 0; i < unknowns_; ++i)
            points.emplace_back(solution(i, 0), solution(i, 1), solution(i, 2));
        return points;
    }

private:
    int unknowns_;
    std::map<int, position> fixed_;
    std::vector<Eigen::Triplet<double>> entries_;
    std::vector<vector> targets_;
};

class Fitter {
public:
    explicit Fitter(const PointFit& request) : request_(request), degree_(request.degree) {
        for (const position& point : request.points) add(point);
        // Closes the loop with the first point, which `add` drops if the list already ends there.
        // Three distinct points thus count as four.
        if (request.periodic && !points_.empty()) add(points_.front());
        require(points_.size() >= (request.periodic ? 4u : 2u));
    }

    bs3_curve run() const {
        const int directed = request_.start_direction.has_value() + request_.end_direction.has_value();
        const int most_spans = 2 * static_cast<int>(points_.size()) + degree_;
        // An open spline has `spans + degree_` control points and needs two for its ends and one
        // per direction. With both directions a cubic starts at 1 span, and degree 1 at 3. From 1
        // the counts go 2, 3, 4, 6, 8, 11.
        for (int spans = request_.periodic ? degree_ + 2 : std::max(1, 2 + directed - degree_);;
             spans += 1 + spans / 4) {
            const std::vector<double> knots = knots_for(spans);
            std::vector<double> params = chords_;
            for (int round = 0; round < kCorrections; ++round) {
                const bs3_curve spline = solve(knots, params);
                if (correct(spline, params) <= std::max(request_.tolerance, resabs)) return spline;
            }
            require(spans < most_spans, error::kFailed);
        }
    }

private:
    void add(const position& point) {
        require(point.is_finite());
        if (!points_.empty() && is_equal(point, points_.back())) return;
        chords_.push_back(points_.empty() ? 0 : chords_.back() + distance(point, points_.back()));
        points_.push_back(point);
    }

    /// Each span gets as many points as any other.
    std::vector<double> knots_for(int spans) const {
        std::vector<double> knots;
        for (int i = -degree_; i <= spans + degree_; ++i) {
            // A periodic curve takes its outer knots from the other end, one whole length away. An
            // open one clamps them, which puts `degree_ + 1` equal knots at each end. `place`
            // counts points, not length: with 5 points and 2 spans the middle knot falls on point
            // 2.
            const int turn = request_.periodic ? (i > spans) - (i < 0) : 0;
            const double place = std::clamp(i - turn * spans, 0, spans) * (chords_.size() - 1.0) / spans;
            const std::size_t before = std::min(static_cast<std::size_t>(place), chords_.size() - 2);
            knots.push_back(std::lerp(chords_[before], chords_[before + 1], place - before) +
                            turn * chords_.back());
        }
        return knots;
    }

    std::map<int, position> given_points(const std::vector<double>& knots, int count) const {
        if (request_.periodic) return {};
        std::map<int, position> given{{0, points_.front()}, {count - 1, points_.back()}};
        // At a clamped end the derivative is the degree times the first control leg, over the
        // first knot span. This leg gives it unit length, which suits chord-length parameters:
        // degree 3 and a first inner knot at 6 put the point 2 along.
        if (request_.start_direction)
            given[1] = points_.front() + *request_.start_direction * (knots[degree_ + 1] / degree_);
        if (request_.end_direction) {
            given[count - 2] =
                points_.back() - *request_.end_direction * ((chords_.back() - knots[count - 1]) / degree_);
        }
        return given;
    }

    bs3_curve solve(const std::vector<double>& knots, const std::vector<double>& params) const {
        const int count = static_cast<int>(knots.size()) - degree_ - 1;
        // The last `degree_` control points of a periodic curve are its first ones again, so they
        // are appended after solving.
        const int unknowns = request_.periodic ? count - degree_ : count;
        Equations equations(unknowns, given_points(knots, count));
        // This wraps the memory of `knots` without a copy, and counts from 1, as `first` does.
        const TColStd_Array1OfReal flat(knots.front(), 1, static_cast<int>(knots.size()));
        math_Matrix basis(1, 1, 1, degree_ + 1);
        for (std::size_t i = 0; i < points_.size(); ++i) {
            int first = 0;
            BSplCLib::EvalBsplineBasis(0, degree_ + 1, flat, params[i], first, basis);
            std::vector<double> weights;
            for (int k = 1; k <= degree_ + 1; ++k) weights.push_back(basis(1, k));
            equations.add(first - 1, weights, points_[i].as_vector());
        }
        // Asks weakly for even spacing of neighbouring control points. A cubic through just two
        // points has two control points that no data row decides, and these rows put them at the
        // thirds of the line.
        for (int i = 0; i + 2 < count; ++i) equations.add(i, {kSmoothing, -2 * kSmoothing, kSmoothing}, {});

        std::vector<position> control = equations.solve();
        for (int i = unknowns; i < count; ++i) control.push_back(control[i - unknowns]);
        const std::optional<bs3_curve> spline = bs3_curve::make(degree_, control, {}, knots);
        require(spline.has_value(), error::kFailed);
        return *spline;
    }

    /// Moves each parameter towards the foot of its point, keeping their order, and returns the largest miss.
    double correct(const bs3_curve& spline, std::vector<double>& params) const {
        // The start of a periodic curve is free, so it is measured too. The last point needs no
        // check, being either given or the first again.
        double worst = distance(spline.evaluate(0), points_.front());
        for (std::size_t i = 1; i + 1 < points_.size(); ++i) {
            const vector tangent = spline.derivative(params[i]);
            if (!tangent.is_zero()) {
                const double step = dot(points_[i] - spline.evaluate(params[i]), tangent) / tangent.len_sq();
                // Half the gap to each neighbour is the limit, which keeps the order strict: 4
                // between 2 and 8 can go down to 3 or up to 6.
                params[i] = std::clamp(params[i] + step, (params[i - 1] + params[i]) / 2,
                                       (params[i] + params[i + 1]) / 2);
            }
            worst = std::max(worst, distance(points_[i], spline.evaluate(params[i])));
        }
        return worst;
    }

    const PointFit& request_;
    int degree_;
    std::vector<position> points_;
    std::vector<double> chords_;
};

}  // namespace

bs3_curve fit_points(const PointFit& request) {
    require(request.degree >= 1 && request.degree <= BSplCLib::MaxDegree() && request.tolerance >= 0);
    for (const auto& direction : {request.start_direction, request.end_direction})
        require(!direction || !direction->is_zero());
    return Fitter(request).run();
}

}  // namespace VEK::ops
