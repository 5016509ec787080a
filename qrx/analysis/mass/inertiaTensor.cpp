/*
 * Does the arithmetic of symmetric inertia tensors: sums, changes of frame, moves of the body and
 * principal axes. Diagonalize repeats one step: pivot_of picks the largest off-diagonal element,
 * annihilating_turn finds the turn that removes it, and SimilarityTransformBy applies it, while
 * the product of the turns becomes the returned axes. Moves of a body exchange the tensor of a
 * point mass at its centre, so they need the centre from before the move.
 */
#include "qrx/analysis/mass/inertiaTensor.h"

#include <limits>

namespace {

constexpr unsigned kAxes = 3;
constexpr double kEpsilon = std::numeric_limits<double>::epsilon();
/// A number that is smaller than another by this factor vanishes beside it.
constexpr double kVanishing = 1e16;
// Bounds Diagonalize where elements are not numbers: the tests in annihilating_turn are then
// false, and it would go on returning turns.
constexpr int kMostRotations = 200;

/// An off-diagonal element is filed under the axis that it lacks.
std::size_t index_of(unsigned row, unsigned column) { return row == column ? row : 2 * kAxes - row - column; }

std::pair<int, int> pivot_of(const QRxInertiaTensor& tensor) {
    const double yz = std::abs(tensor(1, 2)), xz = std::abs(tensor(0, 2)), xy = std::abs(tensor(0, 1));
    if (yz > xz && yz > xy) return {1, 2};
    return {0, xy > xz ? 1 : 2};
}

/// The turn in the plane of two axes that makes their element vanish; none where it is too small to matter.
std::optional<GqGeMatrix3d> annihilating_turn(const QRxInertiaTensor& tensor, int p, int q) {
    constexpr double kLargeCotangent = 1e8;
    const double noise = (tensor(p, p) + tensor(q, q)) * kEpsilon;
    const double difference = tensor(p, p) - tensor(q, q), coupling = 2 * tensor(p, q);
    if (noise > std::abs(difference) && noise > std::abs(coupling)) return {};
    // A zero coupling ends here too, since no absolute difference is below 0, so the next line has
    // a divisor.
    if (std::abs(difference) >= std::abs(coupling) * kVanishing) return {};
    const double cotangent = difference / coupling;
    // The smaller root is taken, so the turn is at most 45 degrees. With 5 and 2 on the diagonal
    // and 2 beside them, the cotangent is 3 / 4, the tangent 1 / (0.75 + 1.25) = 0.5, and the
    // moments become 6 and 1.
    const double tangent = std::abs(cotangent) > kLargeCotangent
                               ? 1 / (2 * cotangent)
                               : (cotangent < 0 ? -1 : 1) / (std::abs(cotangent) + std::hypot(cotangent, 1));
    const double cosine = 1 / std::hypot(tangent, 1);
    if (1 - cosine < kEpsilon) return {};
    GqGeMatrix3d turn;
    turn(p, p) = turn(q, q) = cosine;
    turn(q, p) = cosine * tangent;
    turn(p, q) = -cosine * tangent;
    return turn;
}

// Rounding can bring a cosine just past 1, where acos gives no number. acos yields 0 to pi, so the
// sign comes separately.
double angle_of(double cosine, bool negative) {
    return std::acos(std::clamp(cosine, -1.0, 1.0)) * (negative ? -1 : 1);
}

}  // namespace

QRxInertiaTensor::QRxInertiaTensor(const double* diagonal, const double* products)
    : elements_{diagonal[0], diagonal[1], diagonal[2], products[0], products[1], products[2]} {}

QRxInertiaTensor::QRxInertiaTensor(const GqGePoint3d& point) {
    const double x = point.x, y = point.y, z = point.z;
    elements_ = {y * y + z * z, x * x + z * z, x * x + y * y, -y * z, -x * z, -x * y};
}

double& QRxInertiaTensor::operator()(unsigned row, unsigned column) {
    // Takes writes with a bad index. Each such call sets it back to 0, so an earlier write is not
    // read back.
    static thread_local double nowhere;
    return row < kAxes && column < kAxes ? elements_[index_of(row, column)] : nowhere = 0;
}

double QRxInertiaTensor::operator()(unsigned row, unsigned column) const {
    return row < kAxes && column < kAxes ? elements_[index_of(row, column)] : 0;
}

QRxInertiaTensor& QRxInertiaTensor::operator*=(double factor) {
    for (double& element : elements_) element *= factor;
    return *this;
}

QRxInertiaTensor& QRxInertiaTensor::operator+=(const QRxInertiaTensor& other) {
    std::ranges::transform(elements_, other.elements_, elements_.begin(), std::plus());
    return *this;
}

QRxInertiaTensor QRxInertiaTensor::SimilarityTransformBy(const GqGeMatrix3d& frame, int first,
                                                         int second) const {
    QRxInertiaTensor result;
    for (unsigned row = 0; row < kAxes; ++row) {
        for (unsigned column = row; column < kAxes; ++column) {
            double sum = 0;
            for (unsigned i = 0; i < kAxes; ++i) {
                for (unsigned j = 0; j < kAxes; ++j) sum += frame(i, row) * (*this)(i, j) * frame(j, column);
            }
            result(row, column) = sum;
        }
    }
    // An index of -1 turns into the largest unsigned and fails the test below.
    const unsigned p = first, q = second;
    if (p < kAxes && q < kAxes && p != q) {
        const unsigned third = kAxes - p - q;
        // Rounding would leave a small rest here. The third axis is not turned, so its moment is
        // carried over unchanged.
        result(p, q) = 0;
        result(third, third) = (*this)(third, third);
    }
    return result;
}

GqGeMatrix3d QRxInertiaTensor::Diagonalize() {
    GqGeMatrix3d axes;
    for (int rotation = 0; rotation < kMostRotations; ++rotation) {
        const auto [p, q] = pivot_of(*this);
        const std::optional<GqGeMatrix3d> turn = annihilating_turn(*this, p, q);
        if (!turn) break;
        // Each turn is expressed in the frame reached so far, so it goes on the right, and the
        // columns stay in the original coordinates.
        axes *= *turn;
        *this = SimilarityTransformBy(*turn, p, q);
    }
    // What is left here is too small for a turn, or the rotations ran out.
    std::fill(elements_.begin() + kAxes, elements_.end(), 0);
    return axes;
}

void QRxInertiaTensor::CalcPrinciples(double* moments, GqGeVector3d* axes) const {
    QRxInertiaTensor diagonal = *this;
    const GqGeMatrix3d frame = diagonal.Diagonalize();
    for (unsigned k = 0; k < kAxes; ++k) {
        moments[k] = diagonal(k, k);
        axes[k] = frame.column(k);
    }
}

// Each angle is read from the frame as the turns before it left it, so the order is fixed. The
// first turn brings the z axis into the xz plane, the second brings it onto z, and the third turns
// x into place.
void QRxInertiaTensor::CalcPrincipleRotations(GqGeVector3d* axes, double* angles) {
    GqGeMatrix3d frame;
    frame.setCoordSystem(GqGePoint3d::kOrigin, axes[0], axes[1], axes[2]);
    const double reach = std::hypot(frame(2, 2), frame(1, 2));
    angles[0] = reach > 0 ? angle_of(frame(2, 2) / reach, frame(1, 2) < 0) : 0;
    frame.preMultBy(GqGeMatrix3d::rotation(angles[0], GqGeVector3d::kXAxis));
    angles[1] = angle_of(frame(2, 2), frame(0, 2) > 0);
    frame.preMultBy(GqGeMatrix3d::rotation(angles[1], GqGeVector3d::kYAxis));
    angles[2] = angle_of(frame(0, 0), frame(1, 0) > 0);
}

void QRxInertiaTensor::CalcRadiiOfGyration(const double* moments, double mass, double* radii) {
    std::transform(moments, moments + kAxes, radii, [&](double moment) {
        // Comes first so that a zero moment gives 0 even without a mass. A moment of 8 with a mass
        // of 2 gives 2.
        if (moment == 0) return 0.0;
        return std::abs(mass) * kVanishing >= std::abs(moment) ? std::sqrt(std::abs(moment / mass))
                                                               : std::numeric_limits<double>::max();
    });
}

QRxInertiaTensor& QRxInertiaTensor::TranslateBy(const GqGePoint3d& centre, double mass) {
    return *this -= QRxInertiaTensor(centre) * mass;
}

QRxInertiaTensor& QRxInertiaTensor::TranslateBy(const GqGeVector3d& offset, const GqGePoint3d& centre,
                                                double mass) {
    return *this += (QRxInertiaTensor(centre + offset) - QRxInertiaTensor(centre)) * mass;
}

QRxInertiaTensor& QRxInertiaTensor::TransformBy(const GqGeMatrix3d& motion, const GqGePoint3d& centre,
                                                double mass) {
    const GqGeMatrix3d turn = GqGeMatrix3d(motion).setTranslation({});
    *this = *this * turn.transpose();
    // The tensor is by now that of the turned body, so the centre has to be turned as well.
    return TranslateBy(motion.translation(), turn * centre, mass);
}
