/*
 * Builds, combines, inverts and applies affine maps under the row-vector convention: a point goes
 * to p * linear + translation, so products read left to right. The factory functions reduce their
 * input to a matrix whose rows are the images of the axes, plus a translation. Scale is not stored
 * apart: scaling() derives it from the rows, and affine() divides it out for the similarity and
 * regularity tests.
 */
#include "platform/vek/math/transf.h"

namespace VEK {
namespace {

/// Hosts build their matrices by long products, so rows are orthogonal only to about this.
constexpr double kOrthogonalityTolerance = 1e-9;

bool is_equal(const matrix& a, const matrix& b, double tolerance) {
    for (std::size_t i = 0; i < 3; ++i) {
        if (!is_equal(a.row(i), b.row(i), tolerance)) return false;
    }
    return true;
}

// The product with the transpose holds the dot products of the rows, so it is the identity when
// they are perpendicular and of length one. A reflection passes too.
bool is_orthonormal(const matrix& m) {
    return is_equal(m * m.transpose(), matrix(), kOrthogonalityTolerance);
}

/// The map that leaves `fixed` where it is and takes each displacement `v` to `image(v)`.
template <class Image>
transf about(const position& fixed, Image image) {
    const matrix linear(image(x_axis), image(y_axis), image(z_axis));
    // Chosen so that fixed * linear + translation gives fixed again. Reflecting in the plane x = 2
    // gives the translation (4, 0, 0), and x = 5 goes to -1.
    return {linear, fixed.as_vector() - fixed.as_vector() * linear};
}

}  // namespace

double matrix::determinant() const { return dot(rows_[0], cross(rows_[1], rows_[2])); }

matrix matrix::transpose() const { return {column(0), column(1), column(2)}; }

matrix matrix::inverse() const {
    const matrix cofactors(cross(rows_[1], rows_[2]), cross(rows_[2], rows_[0]), cross(rows_[0], rows_[1]));
    return cofactors.transpose() * (1 / determinant());
}

vector operator*(const vector& v, const matrix& m) {
    return m.row(0) * v.x() + m.row(1) * v.y() + m.row(2) * v.z();
}
matrix operator*(const matrix& a, const matrix& b) { return {a.row(0) * b, a.row(1) * b, a.row(2) * b}; }
matrix operator*(const matrix& m, double factor) {
    return {m.row(0) * factor, m.row(1) * factor, m.row(2) * factor};
}

double transf::scaling() const {
    const double factor =
        std::sqrt((linear_.row(0).len_sq() + linear_.row(1).len_sq() + linear_.row(2).len_sq()) / 3);
    // Snapping to exactly 1 lets affine() return the linear part of a rigid motion unchanged.
    return std::abs(factor - 1) <= resmch ? 1 : factor;
}

matrix transf::affine() const { return linear_ * (1 / scaling()); }

bool transf::is_identity() const {
    return is_equal(linear_, matrix(), resmch) && translation_.is_zero(resmch);
}
bool transf::is_euclidean() const { return is_orthonormal(linear_); }
bool transf::is_similarity() const { return is_orthonormal(affine()); }
bool transf::is_regular() const {
    // Measured without the scale, so that a uniform scale of 0.001, whose full determinant is
    // 1e-9, is not judged by its size. A zero matrix yields NaN here and fails the comparison.
    return translation_.is_finite() && std::abs(affine().determinant()) > resmch;
}

transf transf::inverse() const {
    const matrix back = linear_.inverse();
    // Solves q = p * linear + t for p, which gives q * back - t * back.
    return {back, -(translation_ * back)};
}

transf& transf::operator*=(const transf& next) {
    // The right side is complete before the assignment, so a map may be multiplied by itself.
    return *this = {linear_ * next.linear_, translation_ * next.linear_ + next.translation_};
}

position operator*(const position& p, const transf& t) {
    return position(p.as_vector() * t.linear() + t.translation());
}
vector operator*(const vector& v, const transf& t) { return v * t.linear(); }
unit_vector operator*(const unit_vector& v, const transf& t) { return unit_vector(v * t.linear()); }

box operator*(const box& b, const transf& t) {
    if (b.empty()) return b;
    const auto range = [&](std::size_t axis) {
        double low = t.translation()[axis];
        double high = low;
        // The source coordinates vary independently, so the extremes of the sum are the sums of
        // the extremes. No corner has to be mapped.
        for (std::size_t from = 0; from < 3; ++from) {
            const interval part = b[from] * t.linear().element(from, axis);
            low += part.low();
            high += part.high();
        }
        return interval(low, high);
    };
    return {range(0), range(1), range(2)};
}

unit_vector transform_normal(const unit_vector& normal, const transf& t) {
    // Under a scale of (2, 1, 1) the tangent (1, -1, 0) becomes (2, -1, 0), and the normal along
    // (1, 1, 0) must become one along (0.5, 1, 0) to stay perpendicular.
    return unit_vector(normal * t.linear().inverse().transpose());
}

bool is_equal(const transf& a, const transf& b) {
    return is_equal(a.linear(), b.linear(), resnor) && is_equal(a.translation(), b.translation());
}

transf translate_transf(const vector& displacement) { return {matrix(), displacement}; }

transf rotate_transf(double angle, const vector& axis, const position& point) {
    const unit_vector k(axis);
    return about(point, [&](const vector& v) {
        const vector along = k * dot(k, v);
        return along + (v - along) * std::cos(angle) + cross(k, v) * std::sin(angle);
    });
}

transf reflect_transf(const vector& normal, const position& point) {
    const unit_vector n(normal);
    return about(point, [&](const vector& v) { return v - n * (2 * dot(n, v)); });
}

transf scale_transf(double factor) { return scale_transf(factor, factor, factor); }
transf scale_transf(double x, double y, double z) {
    return {matrix(x_axis * x, y_axis * y, z_axis * z), vector()};
}

transf coordinate_transf(const position& origin, const unit_vector& x, const unit_vector& y) {
    const unit_vector first = x.is_zero() ? x_axis : x;
    const vector upright = y - first * dot(y, first);
    // Without a usable y, zero or parallel to first, any perpendicular completes the frame. The
    // cross product below then makes it right-handed.
    const unit_vector second = upright.is_zero(resnor) ? any_perpendicular(first) : unit_vector(upright);
    return {matrix(first, second, cross(first, second)), origin.as_vector()};
}

transf restore_transf(const matrix& affine, const vector& translation, double scaling) {
    return {affine * scaling, translation};
}

transf restore_transf(const matrix& affine, const vector& translation, double scaling, bool, bool, bool) {
    return restore_transf(affine, translation, scaling);
}

transf homogeneous_transf(const double (&entries)[4][4], bool* is_affine) {
    const auto& last_row = entries[3];
    if (is_affine)
        *is_affine = vector(last_row[0], last_row[1], last_row[2]).is_zero(resmch) && last_row[3] != 0;
    // A zero weight is replaced by 1 to avoid dividing by it. With weight 2, a last column
    // starting (4, 0, 0) gives the translation (2, 0, 0).
    const double weight = last_row[3] != 0 ? last_row[3] : 1;
    const auto column = [&](std::size_t j) {
        return vector(entries[0][j], entries[1][j], entries[2][j]) / weight;
    };
    // Column j of a matrix for column vectors is the image of axis j, which is row j here.
    return {matrix(column(0), column(1), column(2)), column(3)};
}

}  // namespace VEK
