#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdio>

#include "platform/vek/math/constants.h"

namespace VEK {

/// A displacement in space. `==` is exact; `is_equal` allows for tolerance.
class vector {
public:
    constexpr vector() = default;
    constexpr vector(double x, double y, double z) : xyz_{x, y, z} {}

    constexpr double x() const { return xyz_[0]; }
    constexpr double y() const { return xyz_[1]; }
    constexpr double z() const { return xyz_[2]; }
    constexpr double operator[](std::size_t axis) const { return xyz_[axis]; }

    constexpr double len_sq() const { return x() * x() + y() * y() + z() * z(); }
    double len() const { return std::sqrt(len_sq()); }
    bool is_zero(double tolerance = resabs) const { return len_sq() <= tolerance * tolerance; }
    bool is_finite() const { return std::isfinite(x()) && std::isfinite(y()) && std::isfinite(z()); }

    bool operator==(const vector&) const = default;

protected:
    std::array<double, 3> xyz_{};
};

constexpr vector operator-(const vector& v) { return {-v.x(), -v.y(), -v.z()}; }
constexpr vector operator+(const vector& a, const vector& b) {
    return {a.x() + b.x(), a.y() + b.y(), a.z() + b.z()};
}
constexpr vector operator-(const vector& a, const vector& b) {
    return {a.x() - b.x(), a.y() - b.y(), a.z() - b.z()};
}
constexpr vector operator*(const vector& v, double s) { return {v.x() * s, v.y() * s, v.z() * s}; }
constexpr vector operator*(double s, const vector& v) { return v * s; }
constexpr vector operator/(const vector& v, double s) { return {v.x() / s, v.y() / s, v.z() / s}; }
constexpr vector& operator+=(vector& a, const vector& b) { return a = a + b; }
constexpr vector& operator-=(vector& a, const vector& b) { return a = a - b; }
constexpr vector& operator*=(vector& v, double s) { return v = v * s; }
constexpr vector& operator/=(vector& v, double s) { return v = v / s; }

constexpr double dot(const vector& a, const vector& b) {
    return a.x() * b.x() + a.y() * b.y() + a.z() * b.z();
}
constexpr vector cross(const vector& a, const vector& b) {
    return {a.y() * b.z() - a.z() * b.y(), a.z() * b.x() - a.x() * b.z(), a.x() * b.y() - a.y() * b.x()};
}

/// A direction: of length one, or zero when made from a vector that has none.
class unit_vector : public vector {
public:
    constexpr unit_vector() = default;
    /// Normalises its argument. One of length one already is kept bit for bit.
    unit_vector(double x, double y, double z);
    explicit unit_vector(const vector& v) : unit_vector(v.x(), v.y(), v.z()) {}

    /// Takes components that are known to be normalised.
    static constexpr unit_vector unchecked(double x, double y, double z) {
        unit_vector result;
        result.xyz_ = {x, y, z};
        return result;
    }
};

constexpr unit_vector operator-(const unit_vector& v) {
    return unit_vector::unchecked(-v.x(), -v.y(), -v.z());
}
inline unit_vector normalise(const vector& v) { return unit_vector(v); }

inline constexpr unit_vector null_unitvec;
inline constexpr unit_vector x_axis = unit_vector::unchecked(1, 0, 0);
inline constexpr unit_vector y_axis = unit_vector::unchecked(0, 1, 0);
inline constexpr unit_vector z_axis = unit_vector::unchecked(0, 0, 1);

/// Direction tests. The tolerance is an angle; a zero vector passes none of them.
bool parallel(const vector& a, const vector& b, double tolerance = resnor);
bool antiparallel(const vector& a, const vector& b, double tolerance = resnor);
bool biparallel(const vector& a, const vector& b, double tolerance = resnor);
bool perpendicular(const vector& a, const vector& b, double tolerance = resnor);

/// The angle between two vectors, in [0, pi].
double angle_between(const vector& a, const vector& b);
/// The angle that turns `a` into `b` about `axis`, in [-pi, pi].
double signed_angle(const vector& a, const vector& b, const unit_vector& axis);
/// Some direction perpendicular to `v`, always the same one.
unit_vector any_perpendicular(const vector& v);

/// A point in space. `==` is exact; `is_equal` allows for tolerance.
class position {
public:
    constexpr position() = default;
    constexpr position(double x, double y, double z) : offset_(x, y, z) {}
    constexpr explicit position(const vector& from_origin) : offset_(from_origin) {}

    constexpr double x() const { return offset_.x(); }
    constexpr double y() const { return offset_.y(); }
    constexpr double z() const { return offset_.z(); }
    constexpr double operator[](std::size_t axis) const { return offset_[axis]; }
    /// The displacement from the origin.
    constexpr const vector& as_vector() const { return offset_; }
    bool is_finite() const { return offset_.is_finite(); }

    /// Prints the three coordinates.
    void debug(std::FILE* file) const;

    bool operator==(const position&) const = default;

private:
    vector offset_;
};

constexpr vector operator-(const position& a, const position& b) { return a.as_vector() - b.as_vector(); }
constexpr position operator+(const position& p, const vector& v) { return position(p.as_vector() + v); }
constexpr position operator-(const position& p, const vector& v) { return position(p.as_vector() - v); }
constexpr position& operator+=(position& p, const vector& v) { return p = p + v; }
constexpr position& operator-=(position& p, const vector& v) { return p = p - v; }

inline double distance(const position& a, const position& b) { return (a - b).len(); }
/// `a` at 0, `b` at 1.
constexpr position interpolate(double t, const position& a, const position& b) { return a + (b - a) * t; }
inline bool is_equal(const position& a, const position& b, double tolerance = resabs) {
    return (a - b).is_zero(tolerance);
}
inline bool is_equal(const vector& a, const vector& b, double tolerance = resabs) {
    return (a - b).is_zero(tolerance);
}

}  // namespace VEK
