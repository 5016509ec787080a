/*
 * Lays triangles out in the plane by solving sparse linear systems over complex numbers, one
 * unknown for each vertex. A conformal map gives the starting positions; then rounds alternate
 * between turning each frame of springs to fit the current points and solving for the points that
 * suit the turned springs best. The matrix does not depend on the turns, so it is factorised once
 * and each round only solves. A `System` takes its entries first, then `factorise`, then any
 * number of calls to `solve`.
 */
#include "platform/vek/ops/flatten/layout.h"

#include <Eigen/SparseCholesky>

#include "platform/vek/math/constants.h"
#include "platform/vek/math/outcome.h"

namespace VEK::ops::flatten {
namespace {

constexpr int kMostRounds = 200;
/// Against triangles, whose stiffness is about 1.
constexpr double kRigidStiffness = 1e8;
constexpr double kSettled = 1e-7;

/// A sum of squares in the vertices, ready for any number of right-hand sides.
class System {
public:
    explicit System(int size) : size_(size) {}

    // Entries at the same place add up when the matrix is built, so each term can be added on its
    // own.
    void add(int row, int column, Flat value) { entries_.emplace_back(row, column, value); }
    void factorise() {
        Eigen::SparseMatrix<Flat> matrix(size_, size_);
        matrix.setFromTriplets(entries_.begin(), entries_.end());
        solver_.compute(matrix);
        require(solver_.info() == Eigen::Success, error::kFailed);
    }
    std::vector<Flat> solve(const std::vector<Flat>& load) const {
        const Eigen::VectorXcd solution =
            solver_.solve(Eigen::Map<const Eigen::VectorXcd>(load.data(), size_));
        require(solution.allFinite(), error::kFailed);
        return {solution.data(), solution.data() + size_};
    }

private:
    int size_;
    std::vector<Eigen::Triplet<Flat>> entries_;
    Eigen::SimplicialLDLT<Eigen::SparseMatrix<Flat>> solver_;
};

// Also true for NaN and for triangles turned over; both uses divide by the area or a multiple of
// it.
bool is_sliver(const RestTriangle& triangle) { return !(triangle.area() > resabs * resabs); }

std::vector<Flat> conformal_map(std::span<const RestTriangle> triangles, int count, std::array<int, 2> pins) {
    System system(count);
    for (const RestTriangle& triangle : triangles) {
        if (is_sliver(triangle)) continue;
        const auto opposite = [&](int k) {
            return triangle.shape[(k + 2) % 3] - triangle.shape[(k + 1) % 3];
        };
        // These are the terms of |sum of opposite(k) * point(k)|² / area, which is zero just when
        // the triangle is mapped by a turn, a scaling and a shift.
        for (int j = 0; j < 3; ++j) {
            for (int k = 0; k < 3; ++k)
                system.add(triangle.vertices[j], triangle.vertices[k],
                           std::conj(opposite(j)) * opposite(k) / triangle.area());
        }
    }
    // Stiff springs hold the first pin near 0 and the second near 1, without which all points
    // could fall together. The true size comes back in the first round of `lay_out`.
    for (const int pin : pins) system.add(pin, pin, kRigidStiffness);
    system.factorise();
    std::vector<Flat> load(count);
    load[pins[1]] = kRigidStiffness;
    return system.solve(load);
}

/// Each side is as stiff as the cotangent of the angle opposite.
Frame frame_of(const RestTriangle& triangle) {
    Frame frame;
    for (int k = 0; k < 3; ++k) {
        const int next = (k + 1) % 3;
        const Flat apex = triangle.shape[(k + 2) % 3];
        // The real part is the product of the two lengths and the cosine, the imaginary part that
        // with the sine, so their ratio is the cotangent: 0.58 for 60 degrees, 0 for a right
        // angle, negative beyond.
        const Flat angle = std::conj(triangle.shape[k] - apex) * (triangle.shape[next] - apex);
        frame.push_back({triangle.vertices[k], triangle.vertices[next],
                         triangle.shape[next] - triangle.shape[k], angle.real() / angle.imag()});
    }
    return frame;
}

/// What the springs pull with, each frame turned to fit `points` best.
std::vector<Flat> load_of(const std::vector<Frame>& frames, const std::vector<Flat>& points) {
    std::vector<Flat> load(points.size());
    for (const Frame& frame : frames) {
        // The direction of this sum is the best common turn. A spring at rest along 1 that now
        // runs along 2i gives 2i, so a quarter turn.
        Flat fit;
        for (const Spring& spring : frame)
            fit += spring.stiffness * std::conj(spring.rest) * (points[spring.to] - points[spring.from]);
        const Flat turn = std::abs(fit) > 0 ? fit / std::abs(fit) : 1;
        for (const Spring& spring : frame) {
            load[spring.to] += spring.stiffness * turn * spring.rest;
            load[spring.from] -= spring.stiffness * turn * spring.rest;
        }
    }
    return load;
}

}  // namespace

std::vector<Flat> lay_out(std::span<const RestTriangle> triangles, int vertex_count, std::array<int, 2> pins,
                          std::vector<Frame> rigid) {
    std::vector<Frame> frames = std::move(rigid);
    for (Frame& frame : frames)
        for (Spring& spring : frame) spring.stiffness = kRigidStiffness;
    for (const RestTriangle& triangle : triangles)
        if (!is_sliver(triangle)) frames.push_back(frame_of(triangle));

    System system(vertex_count);
    // Springs fix only differences between points. This term, with no load of its own, holds the
    // first pin at 0 and keeps the matrix from being singular.
    system.add(pins[0], pins[0], 1);
    for (const Frame& frame : frames) {
        for (const auto& [from, to, rest, stiffness] : frame) {
            for (const auto& [own, other] : {std::pair{from, to}, {to, from}}) {
                system.add(own, own, stiffness);
                system.add(own, other, -stiffness);
            }
        }
    }
    system.factorise();

    std::vector<Flat> points = conformal_map(triangles, vertex_count, pins);
    for (int round = 0; round < kMostRounds; ++round) {
        // The new points are solved from the old ones before the exchange puts them in place.
        const std::vector<Flat> before = std::exchange(points, system.solve(load_of(frames, points)));
        double move = 0;
        for (int i = 0; i < vertex_count; ++i) move = std::max(move, std::abs(points[i] - before[i]));
        // The first pin lies at 0, so this measures the move against the distance between the
        // pins. Running out of rounds is no error; the last points are returned.
        if (move < kSettled * std::abs(points[pins[1]])) break;
    }
    return points;
}

}  // namespace VEK::ops::flatten
