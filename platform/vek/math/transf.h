#pragma once

#include <array>

#include "platform/vek/math/box.h"
#include "platform/vek/math/vector.h"

namespace VEK {

/// A 3 x 3 matrix that acts on row vectors: row k is the image of axis k. The identity by default.
class matrix {
public:
    constexpr matrix() = default;
    constexpr matrix(const vector& row0, const vector& row1, const vector& row2) : rows_{row0, row1, row2} {}

    constexpr const vector& row(std::size_t i) const { return rows_[i]; }
    constexpr vector column(std::size_t j) const { return {rows_[0][j], rows_[1][j], rows_[2][j]}; }
    constexpr double element(std::size_t i, std::size_t j) const { return rows_[i][j]; }

    double determinant() const;
    matrix transpose() const;
    /// Not finite for a singular matrix.
    matrix inverse() const;

    bool operator==(const matrix&) const = default;

private:
    std::array<vector, 3> rows_{x_axis, y_axis, z_axis};
};

vector operator*(const vector& v, const matrix& m);
/// Applies `a` first.
matrix operator*(const matrix& a, const matrix& b);
matrix operator*(const matrix& m, double factor);

/// An affine map of space; the identity by default. Values are mapped by `value * transform`.
class transf {
public:
    constexpr transf() = default;
    constexpr transf(const matrix& linear, const vector& translation)
        : linear_(linear), translation_(translation) {}

    /// The whole linear part, scale included.
    constexpr const matrix& linear() const { return linear_; }
    constexpr const vector& translation() const { return translation_; }
    /// The scale factor; for an uneven scale, the root mean square over the axes.
    double scaling() const;
    /// The linear part without `scaling()`.
    matrix affine() const;

    bool is_identity() const;
    /// Whether lengths are kept: a rigid motion, with or without a reflection.
    bool is_euclidean() const;
    /// Whether angles are kept: Euclidean but for a uniform scale.
    bool is_similarity() const;
    bool reflects() const { return linear_.determinant() < 0; }
    /// Whether the map is finite and has an inverse.
    bool is_regular() const;

    transf inverse() const;
    /// Follows this map by `next`.
    transf& operator*=(const transf& next);

    bool operator==(const transf&) const = default;

private:
    matrix linear_;
    vector translation_;
};

/// Applies `a` first.
inline transf operator*(transf a, const transf& b) { return a *= b; }
position operator*(const position& p, const transf& t);
vector operator*(const vector& v, const transf& t);
/// Maps a tangent direction. For the normal of a surface see `transform_normal`.
unit_vector operator*(const unit_vector& v, const transf& t);
/// The box of the mapped box.
box operator*(const box& b, const transf& t);
inline position& operator*=(position& p, const transf& t) { return p = p * t; }
inline vector& operator*=(vector& v, const transf& t) { return v = v * t; }
inline unit_vector& operator*=(unit_vector& v, const transf& t) { return v = v * t; }
inline box& operator*=(box& b, const transf& t) { return b = b * t; }

/// Maps a normal so that it stays perpendicular to its surface, and on the same side of it.
unit_vector transform_normal(const unit_vector& normal, const transf& t);
/// Whether the linear parts agree within `resnor` and the translations within `resabs`.
bool is_equal(const transf& a, const transf& b);

transf translate_transf(const vector& displacement);
/// A right-handed turn about the line through `point` along `axis`.
transf rotate_transf(double angle, const vector& axis, const position& point = {});
/// The reflection in the plane through `point`.
transf reflect_transf(const vector& normal, const position& point = {});
transf scale_transf(double factor);
transf scale_transf(double x, double y, double z);
/// The rigid motion that takes the standard frame to the given one. `y` is made perpendicular to `x`.
transf coordinate_transf(const position& origin, const unit_vector& x, const unit_vector& y);
/// Puts a transform together from `affine()`, `translation()` and `scaling()`.
transf restore_transf(const matrix& affine, const vector& translation, double scaling = 1);
/// The same for callers that also say whether the matrix turns, reflects or shears: what it does decides,
/// whatever the flags say.
transf restore_transf(const matrix& affine, const vector& translation, double scaling, bool rotates,
                      bool reflects, bool shears);
/// From a 4 x 4 matrix that acts on column vectors. `is_affine` tells whether it had no perspective part.
transf homogeneous_transf(const double (&entries)[4][4], bool* is_affine = nullptr);

}  // namespace VEK
