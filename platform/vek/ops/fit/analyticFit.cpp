/*
 * Fits planes, cylinders, cones, spheres, tori, lines and circles to points by least squares. The
 * points are first moved about their mean and scaled to unit size; the solving works on those
 * values, and the result is placed back in the caller's units at the end. Planes and lines come
 * straight from the principal directions of the points, and circles from one algebraic solution.
 * The curved surfaces start from one or more algebraic guesses, each refined step by step on the
 * distance itself, and the one with the smallest residual is turned into a surface.
 */
#include "platform/vek/ops/fit/analyticFit.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include <Eigen/Cholesky>
#include <Eigen/Eigenvalues>

#include "platform/vek/geometry/surfaces.h"
#include "platform/vek/ops/detail/eigenVectors.h"

namespace VEK::ops {
namespace {

using Eigen::Matrix3d;
using Eigen::Vector3d;
using Eigen::Vector4d;

/// More points than this make a fit slower, and no better.
constexpr std::size_t kMostPoints = 500;
// Rejected trials count towards this limit as well as accepted ones.
constexpr int kMostSteps = 100;
/// In units of the samples' own size. A surface that is flatter than this cannot be told from a plane.
constexpr double kLargestRadius = 1e5;

/// The principal directions of some vectors about the origin, as columns, the least first.
Matrix3d principal_axes(const std::vector<Vector3d>& vectors, const Vector3d& origin = Vector3d::Zero()) {
    // The sum is not divided by the count, since scaling a symmetric matrix leaves its
    // eigenvectors as they are. The solver sorts eigenvalues ascending, so callers take column 0
    // for a plane's normal and column 2 for a line's direction.
    Matrix3d spread = Matrix3d::Zero();
    for (const Vector3d& v : vectors) spread += (v - origin) * (v - origin).transpose();
    return Eigen::SelfAdjointEigenSolver<Matrix3d>(spread).eigenvectors();
}

// An empty list gives the zero vector, because the divisor is at least 1.
Vector3d mean(const std::vector<Vector3d>& vectors) {
    Vector3d sum = Vector3d::Zero();
    for (const Vector3d& v : vectors) sum += v;
    return sum / static_cast<double>(std::max<std::size_t>(vectors.size(), 1));
}

/// Samples about their centre and in units of their size, which keeps the equations well conditioned.
struct Cloud {
    Cloud(std::span<const position> all, std::span<const SurfaceSamples::Tangent> tangents = {}) {
        // Takes at most kMostPoints at even steps over the whole list rather than from its start.
        // Of 1200 points, i = 0, 1 and 2 pick points 0, 2 and 4, and i = 499 picks point 1197.
        const std::size_t count = std::min(all.size(), kMostPoints);
        for (std::size_t i = 0; i < count; ++i)
            points.push_back(to_eigen(all[i * all.size() / count].as_vector()));
        centre = mean(points);
        // Since size starts at resmch and only grows, the division holds even if all points
        // coincide. Afterwards the kept points lie in the unit ball about the origin, which is why
        // fixed steps and limits can be used further on.
        for (const Vector3d& point : points) size = std::max(size, (point - centre).norm());
        for (Vector3d& point : points) point = (point - centre) / size;
        // The tangent points get the same shift and scale as the fitted points, but have no part
        // in setting them. Normals are directions and need neither.
        for (const auto& [point, normal] : tangents) {
            roots.push_back((to_eigen(point.as_vector()) - centre) / size);
            normals.push_back(to_eigen(normal));
        }
    }

    // Undoes the shift and the scaling. Lengths such as radii have to be multiplied by size
    // separately.
    position place(const Vector3d& point) const { return position(from_eigen(centre + point * size)); }

    std::vector<Vector3d> points;
    // Entry i belongs to the same tangent as entry i of normals.
    std::vector<Vector3d> roots;
    std::vector<Vector3d> normals;
    Vector3d centre;
    double size = resmch;
};

struct Ball {
    Vector3d centre;
    double radius;
};

/// The algebraic fit of a sphere; of a circle, for points in the plane through the origin that is square to
/// `axis`.
Ball fit_ball(const std::vector<Vector3d>& points, const Vector3d& axis = Vector3d::Zero()) {
    // A point p on the ball satisfies 2 p.c + (r² - |c|²) = |p|², which is linear in the centre c
    // and in the bracket as a fourth unknown. These are the normal equations of that system.
    Eigen::Matrix4d normal = Eigen::Matrix4d::Zero();
    // Adds the equation axis.c = 0. Points in a plane say nothing of the centre's height over it,
    // so without this the matrix would be singular for a circle. The default zero axis adds
    // nothing.
    normal.topLeftCorner<3, 3>() = axis * axis.transpose();
    Vector4d right = Vector4d::Zero();
    for (const Vector3d& p : points) {
        const Vector4d row(2 * p.x(), 2 * p.y(), 2 * p.z(), 1);
        normal += row * row.transpose();
        right += row * p.squaredNorm();
    }
    const Vector4d solution = normal.ldlt().solve(right);
    // For centre (1, 0, 0) and radius 2 the fourth unknown is 4 - 1 = 3, and the square root of 3
    // + 1 gives 2 again. A negative sum yields a radius that is not a number, which the callers
    // have to catch.
    return {solution.head<3>(), std::sqrt(solution[3] + solution.head<3>().squaredNorm())};
}

/// A surface about an axis: its root, its direction, and two numbers whose meaning goes by the kind.
///   cylinder: radius        cone: radius at the root, half angle        sphere: radius        torus: both
///   radii
struct Model : Eigen::Matrix<double, 8, 1> {
    using Numbers = Eigen::Matrix<double, 8, 1>;
    Model(const Numbers& numbers) : Numbers(numbers) {}
    Model(const Vector3d& root, const Vector3d& axis, double first, double second = 0) {
        *this << root, axis, first, second;
    }

    Vector3d root() const { return head<3>(); }
    // Normalized at each reading, because refinement changes the three stored components freely
    // and does not keep them at unit length.
    Vector3d axis() const { return segment<3>(3).normalized(); }
    double first() const { return (*this)[6]; }
    double second() const { return (*this)[7]; }

    /// The distance of a point from the axis, and its height along it.
    Vector3d profile(const Vector3d& point) const {
        // The third component stays zero so that guess_tori can pass such profiles to fit_ball as
        // points of the plane z = 0.
        const Vector3d offset = point - root();
        return {offset.cross(axis()).norm(), offset.dot(axis()), 0};
    }

    // Signed, and worked out in the half plane of the profile. A cone is the line through (first,
    // 0) that leans by the half angle: with first = 1 and 45 degrees, the profile point (3, 2)
    // gives (2 - 2) * 0.707 = 0. A sphere ignores the axis, and only cones and tori read second().
    double distance(AnalyticKind kind, const Vector3d& point) const {
        const Vector3d at = profile(point);
        if (kind == AnalyticKind::kCylinder) return at.x() - first();
        if (kind == AnalyticKind::kCone)
            return (at.x() - first()) * std::cos(second()) - at.y() * std::sin(second());
        if (kind == AnalyticKind::kSphere) return at.norm() - first();
        return std::hypot(at.x() - first(), at.y()) - second();
    }
};

Eigen::VectorXd residuals(AnalyticKind kind, const Model& model, const Cloud& cloud) {
    Eigen::VectorXd values(cloud.points.size());
    for (Eigen::Index i = 0; i < values.size(); ++i) values[i] = model.distance(kind, cloud.points[i]);
    return values;
}

/// Levenberg and Marquardt's method. The damping also holds the numbers that the distance does not depend on.
Model refined(AnalyticKind kind, Model model, const Cloud& cloud) {
    constexpr double kProbe = 1e-7;
    double damping = 1e-4;
    Eigen::VectorXd misses = residuals(kind, model, cloud);
    for (int step = 0; step < kMostSteps && damping < 1e6; ++step) {
        // Forward differences, one column for each of the eight numbers. A number without
        // influence on the distance, such as a sphere's axis, gives a column of zeros.
        Eigen::Matrix<double, Eigen::Dynamic, 8> slopes(misses.size(), 8);
        for (int k = 0; k < 8; ++k) {
            slopes.col(k) =
                (residuals(kind, Model(model + Model::Numbers::Unit(k) * kProbe), cloud) - misses) / kProbe;
        }
        // The damping on the diagonal keeps the matrix invertible despite zero columns, and gives
        // those numbers a step of zero.
        const Eigen::Matrix<double, 8, 8> normal =
            slopes.transpose().lazyProduct(slopes) + Eigen::Matrix<double, 8, 8>::Identity() * damping;
        const Model trial(model - normal.ldlt().solve(slopes.transpose() * misses));
        const Eigen::VectorXd trial_misses = residuals(kind, trial, cloud);
        // Written as a negation so that a trial whose residual is not a number is rejected too.
        // The model then stays as it was and the next step is shorter. About ten rejections in a
        // row raise the damping from 1e-4 to 1e6 and end the loop.
        if (!(trial_misses.norm() < misses.norm())) {
            damping *= 10;
            continue;
        }
        // Measured before misses is overwritten: an improvement of less than one part in a million
        // is still taken, but is the last.
        const bool settled = trial_misses.norm() > (1 - 1e-6) * misses.norm();
        model = trial;
        misses = trial_misses;
        damping = std::max(damping / 10, 1e-10);
        if (settled) break;
    }
    return model;
}

// A cylinder's normals are all square to its axis, so the axis is the direction in which they
// spread least about the origin. The points are flattened along it, and the circle through them
// gives the root and the radius.
Model guess_cylinder(const Cloud& cloud) {
    const Vector3d axis = principal_axes(cloud.normals).col(0);
    std::vector<Vector3d> flat;
    for (const Vector3d& point : cloud.points) flat.push_back(point - axis * point.dot(axis));
    const Ball section = fit_ball(flat, axis);
    return {section.centre, axis, section.radius};
}

/// The normals of a cone lie on a circle about its axis, and its tangent planes meet in its apex.
Model guess_cone(const Cloud& cloud) {
    // The spread is taken about the mean of the normals, since their circle does not lie round the
    // origin unless the cone is a cylinder.
    Vector3d axis = principal_axes(cloud.normals, mean(cloud.normals)).col(0);
    // Each tangent plane gives the equation n.apex = n.root. The tiny diagonal keeps the system
    // solvable when the normals leave a direction open.
    Matrix3d normal = Matrix3d::Identity() * 1e-12;
    Vector3d right = Vector3d::Zero();
    for (std::size_t i = 0; i < cloud.normals.size(); ++i) {
        normal += cloud.normals[i] * cloud.normals[i].transpose();
        right += cloud.normals[i] * cloud.normals[i].dot(cloud.roots[i]);
    }
    const Vector3d apex = normal.ldlt().solve(right);
    // Turns the axis to point from the apex towards the cloud's centre, which is the origin, so
    // that height below is not negative.
    if (apex.dot(axis) > 0) axis = -axis;
    Vector3d spread = Vector3d::Zero();
    for (const Vector3d& point : cloud.points) spread += Model(apex, axis, 0).profile(point);
    // The root is moved from the apex to the level of the cloud's centre, where the radius is
    // height times the tangent of the half angle. With the apex 2 away and summed distances half
    // the summed heights, the radius is 1 and the angle about 26.6 degrees.
    const double height = -apex.dot(axis);
    return {apex + axis * height, axis, height * spread.x() / spread.y(), std::atan2(spread.x(), spread.y())};
}

/// The normals of a surface of revolution meet its axis, which is a linear condition on the axis's Pluecker
/// coordinates. A part of a torus nearly meets it for more than one line, so each solution is a guess.
std::vector<Model> guess_tori(const Cloud& cloud) {
    Matrix3d moments = Matrix3d::Zero(), mixed = Matrix3d::Zero(), directions = Matrix3d::Identity() * 1e-12;
    for (std::size_t i = 0; i < cloud.normals.size(); ++i) {
        const Vector3d moment = cloud.roots[i].cross(cloud.normals[i]);
        moments += moment * moment.transpose();
        mixed += cloud.normals[i] * moment.transpose();
        directions += cloud.normals[i] * cloud.normals[i].transpose();
    }
    // For an axis direction d, the moment m that best meets the conditions d.(p x n) + m.n = 0 is
    // linear in d. Putting it back leaves a quadratic form in d alone, whose eigenvectors are the
    // candidate directions.
    const Matrix3d moment_of_axis = -directions.ldlt().solve(mixed);
    const Matrix3d axes =
        Eigen::SelfAdjointEigenSolver<Matrix3d>(moments + mixed.transpose() * moment_of_axis).eigenvectors();

    std::vector<Model> guesses;
    for (int k = 0; k < 3; ++k) {
        // The cross product of direction and moment is the point of the line nearest to the
        // origin. The radius is not known yet and profile() does not read it.
        const Model line(axes.col(k).cross(moment_of_axis * axes.col(k)), axes.col(k), 0);
        std::vector<Vector3d> profile;
        for (const Vector3d& point : cloud.points) profile.push_back(line.profile(point));
        // In the profile plane the tube is a circle: its centre's x is the major radius, and its y
        // the height by which the root is moved along the axis.
        const Ball tube = fit_ball(profile, Vector3d::UnitZ());
        guesses.emplace_back(line.root() + line.axis() * tube.centre.y(), line.axis(), tube.centre.x(),
                             tube.radius);
    }
    return guesses;
}

/// On a small patch the normals say little, and the curvatures more: one is the tube's, and the centre of the
/// other lies on the axis. Which is which, and where on the tube the patch lies, is left to try.
void guess_tori_by_curvature(const Cloud& cloud, std::vector<Model>& guesses) {
    // Column 0 is the direction of least spread and serves as the patch's normal; the other two
    // span its tangent plane.
    const Matrix3d frame = principal_axes(cloud.points);
    Eigen::Matrix<double, 6, 6> normal = Eigen::Matrix<double, 6, 6>::Identity() * 1e-12;
    Eigen::Matrix<double, 6, 1> right = Eigen::Matrix<double, 6, 1>::Zero();
    for (const Vector3d& point : cloud.points) {
        const Vector3d at = frame.transpose() * point;
        const Eigen::Matrix<double, 6, 1> row(at.y() * at.y() / 2, at.y() * at.z(), at.z() * at.z() / 2,
                                              at.y(), at.z(), 1);
        normal += row * row.transpose();
        right += row * at.x();
    }
    // Coefficients of x = a y²/2 + b y z + c z²/2 + d y + e z + f in that frame. The angle turn,
    // taken from a, b and c, is a principal direction of curvature, and the other lies a quarter
    // turn on.
    const Eigen::Matrix<double, 6, 1> height = normal.ldlt().solve(right);
    const double turn = std::atan2(2 * height[1], height[0] - height[2]) / 2;
    const Vector3d up = frame.col(0), middle = up * height[5];

    const auto curvature = [&](double angle) {
        const double c = std::cos(angle), s = std::sin(angle);
        return height[0] * c * c + 2 * height[1] * c * s + height[2] * s * s;
    };
    for (const double round_tube : {turn, turn + std::numbers::pi / 2}) {
        const Vector3d meridian = frame.col(1) * std::cos(round_tube) + frame.col(2) * std::sin(round_tube);
        // Centres of curvature lie at the reciprocal of the curvature along up: a curvature of
        // -0.5 puts the centre 2 units below the patch. A curvature of exactly zero gives a guess
        // that is not finite, which fit_analytic skips.
        const Vector3d spine = middle + up / curvature(round_tube);
        const Vector3d on_axis = middle + up / curvature(round_tube + std::numbers::pi / 2);
        for (const double latitude : {-1.2, -0.6, 0.0, 0.6, 1.2}) {
            // The axis runs through on_axis in the plane of meridian and up, but its tilt there is
            // unknown. Five tilts in radians for each of the two readings make ten guesses.
            const Model line(on_axis, meridian * std::cos(latitude) + up * std::sin(latitude), 0);
            const Vector3d tube = line.profile(spine);
            guesses.emplace_back(on_axis + line.axis() * tube.y(), line.axis(), tube.x(),
                                 (spine - middle).norm());
        }
    }
}

std::vector<Model> guesses_for(AnalyticKind kind, const Cloud& cloud) {
    if (kind == AnalyticKind::kCylinder) return {guess_cylinder(cloud)};
    if (kind == AnalyticKind::kCone) return {guess_cone(cloud)};
    if (kind == AnalyticKind::kTorus) {
        std::vector<Model> guesses = guess_tori(cloud);
        guess_tori_by_curvature(cloud, guesses);
        return guesses;
    }
    // The axis has no effect on a sphere's distance, so one arbitrary direction will do.
    const Ball ball = fit_ball(cloud.points);
    return {{ball.centre, Vector3d::UnitZ(), ball.radius}};
}

std::unique_ptr<surface> surface_of(AnalyticKind kind, const Model& model, const Cloud& cloud) {
    const unit_vector axis(from_eigen(model.axis()));
    const unit_vector origin = any_perpendicular(axis);
    const position root = cloud.place(model.root());
    const double first = model.first() * cloud.size;
    // Compared before scaling, as the limit is in units of the cloud's size.
    if (std::abs(model.first()) > kLargestRadius) return nullptr;
    if (kind == AnalyticKind::kTorus) {
        const double minor = model.second() * cloud.size;
        // The major radius may be negative as long as the tube still reaches across the axis: with
        // a minor radius of 3, a major one of -1 is accepted and -4 is not.
        if (minor <= resabs || std::abs(first) <= resabs || first <= -minor) return nullptr;
        return std::make_unique<torus>(root, axis, first, minor, origin);
    }
    if (first <= resabs) return nullptr;
    if (kind == AnalyticKind::kSphere) return std::make_unique<sphere>(root, first, axis, origin);
    // Adding pi to the half angle only flips the sign of the distance, so refinement may end on
    // such an angle. The remainder brings it back to within a quarter turn of zero: 3.5 becomes
    // about 0.358. A cylinder is the cone with angle 0.
    const double half_angle =
        kind == AnalyticKind::kCone ? std::remainder(model.second(), std::numbers::pi) : 0;
    return std::make_unique<cone>(root, axis, origin * first, 1, half_angle);
}

}  // namespace

std::unique_ptr<surface> fit_analytic(AnalyticKind kind, const SurfaceSamples& samples) {
    if (samples.points.size() < 3) return nullptr;
    const Cloud cloud(samples.points, samples.tangents);
    if (kind == AnalyticKind::kPlane) {
        const Vector3d normal = principal_axes(cloud.points).col(0);
        // The tangents decide which way the plane faces. Without any, the mean is zero and the
        // eigenvector's own sign stands.
        const double side = normal.dot(mean(cloud.normals)) < 0 ? -1 : 1;
        return plane::make(cloud.place(Vector3d::Zero()), unit_vector(from_eigen(normal * side)));
    }
    std::optional<Model> best;
    const auto miss = [&](const Model& model) { return residuals(kind, model, cloud).norm(); };
    for (const Model& guess : guesses_for(kind, cloud)) {
        // A first candidate whose residual is not a number would never be replaced, since no
        // comparison with it holds.
        if (!guess.allFinite()) continue;
        const Model model = refined(kind, guess, cloud);
        if (!best || miss(model) < miss(*best)) best = model;
    }
    return best ? surface_of(kind, *best, cloud) : nullptr;
}

std::unique_ptr<straight> fit_line(std::span<const position> points) {
    if (points.size() < 2) return nullptr;
    const Cloud cloud(points);
    // For a closed run the ends coincide, the product is zero and the direction stays as the
    // solver gave it.
    const unit_vector direction(from_eigen(principal_axes(cloud.points).col(2)));
    return straight::make(cloud.place(Vector3d::Zero()),
                          dot(direction, points.back() - points.front()) < 0 ? -direction : direction);
}

std::unique_ptr<ellipse> fit_circle(std::span<const position> points) {
    if (points.size() < 3) return nullptr;
    Cloud cloud(points);
    const Vector3d axis = principal_axes(cloud.points).col(0);
    // Puts the points in the plane through the origin that fit_ball requires when it is given an
    // axis.
    for (Vector3d& point : cloud.points) point -= axis * point.dot(axis);
    const Ball ring = fit_ball(cloud.points, axis);
    // The negated form also turns away a radius that is not a number.
    if (!(ring.radius < kLargestRadius)) return nullptr;

    const position centre = cloud.place(ring.centre);
    unit_vector normal(from_eigen(axis));
    // Makes the circle run from the first point to the second by the shorter way, which presumes
    // that they lie less than half a turn apart.
    if (dot(cross(points[0] - centre, points[1] - centre), normal) < 0) normal = -normal;
    // The double cross product drops the part of the first point's offset along the normal, so the
    // major axis points at the first point from within the plane.
    const unit_vector start(cross(normal, cross(points[0] - centre, normal)));
    return ellipse::make(centre, normal, start * (ring.radius * cloud.size));
}

}  // namespace VEK::ops
