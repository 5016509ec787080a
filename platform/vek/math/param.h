/*
 * Gives the parameter space of a surface its own arithmetic, with points and displacements as
 * separate types: the difference of two points is a displacement, and adding a displacement to a
 * point gives a point. Directions are displacements scaled to length one, and rectangles are built
 * from two intervals, whose rules for order and emptiness they take over.
 */
#pragma once

#include <cmath>

#include "platform/vek/math/interval.h"

namespace VEK {

/// A displacement in the parameter space of a surface.
struct par_vec {
    double du = 0;
    double dv = 0;

    constexpr par_vec() = default;
    constexpr par_vec(double along_u, double along_v) : du(along_u), dv(along_v) {}
    // `std::hypot` does not overflow where the squares alone would.
    double len() const { return std::hypot(du, dv); }
    bool operator==(const par_vec&) const = default;
};

constexpr par_vec operator-(const par_vec& a) { return {-a.du, -a.dv}; }
constexpr par_vec operator+(const par_vec& a, const par_vec& b) { return {a.du + b.du, a.dv + b.dv}; }
constexpr par_vec operator-(const par_vec& a, const par_vec& b) { return {a.du - b.du, a.dv - b.dv}; }
constexpr par_vec operator*(const par_vec& a, double s) { return {a.du * s, a.dv * s}; }
constexpr par_vec operator*(double s, const par_vec& a) { return a * s; }
constexpr par_vec operator/(const par_vec& a, double s) { return {a.du / s, a.dv / s}; }
constexpr double dot(const par_vec& a, const par_vec& b) { return a.du * b.du + a.dv * b.dv; }
// The signed area that the two span, positive if `b` lies anticlockwise of `a`: (1, 0) and (0, 1)
// give 1.
constexpr double cross(const par_vec& a, const par_vec& b) { return a.du * b.dv - a.dv * b.du; }

/// A direction in parameter space: of length one, or zero when made from a vector that has none.
struct par_dir : par_vec {
    constexpr par_dir() = default;
    // The length is tested before the division, since a zero vector would turn into not-a-number;
    // (3, 4) becomes (0.6, 0.8). Sums and multiples of directions are plain `par_vec`s and are not
    // rescaled.
    explicit par_dir(const par_vec& v) : par_vec(v.len() > 0 ? v / v.len() : v) {}
    par_dir(double along_u, double along_v) : par_dir(par_vec(along_u, along_v)) {}
};

/// A point in the parameter space of a surface.
struct par_pos {
    double u = 0;
    double v = 0;

    constexpr par_pos() = default;
    constexpr par_pos(double at_u, double at_v) : u(at_u), v(at_v) {}
    bool operator==(const par_pos&) const = default;
};

constexpr par_vec operator-(const par_pos& a, const par_pos& b) { return {a.u - b.u, a.v - b.v}; }
constexpr par_pos operator+(const par_pos& p, const par_vec& d) { return {p.u + d.du, p.v + d.dv}; }
constexpr par_pos operator-(const par_pos& p, const par_vec& d) { return {p.u - d.du, p.v - d.dv}; }

/// A rectangle in parameter space; empty by default.
class par_box {
public:
    constexpr par_box() = default;
    constexpr par_box(const interval& u, const interval& v) : u_(u), v_(v) {}
    // The corners may be any two opposite ones: (3, 0) and (1, 2) give u from 1 to 3 and v from 0
    // to 2.
    constexpr par_box(const par_pos& a, const par_pos& b) : u_(a.u, b.u), v_(a.v, b.v) {}

    constexpr const interval& u_range() const { return u_; }
    constexpr const interval& v_range() const { return v_; }
    constexpr par_pos low() const { return {u_.low(), v_.low()}; }
    constexpr par_pos high() const { return {u_.high(), v_.high()}; }
    constexpr par_pos mid() const { return {u_.mid(), v_.mid()}; }
    constexpr bool empty() const { return u_.empty() || v_.empty(); }
    constexpr bool bounded() const { return u_.bounded() && v_.bounded(); }
    constexpr bool contains(const par_pos& p, double tolerance = 0) const {
        return u_.contains(p.u, tolerance) && v_.contains(p.v, tolerance);
    }

    // The default rectangle adds nothing to a union, so one can start from it and take in points
    // one by one.
    par_box& operator|=(const par_box& other) { return *this = {u_ | other.u_, v_ | other.v_}; }
    par_box& operator|=(const par_pos& p) { return *this |= par_box(p, p); }
    par_box& operator&=(const par_box& other) { return *this = {u_ & other.u_, v_ & other.v_}; }
    bool operator==(const par_box&) const = default;

private:
    interval u_;
    interval v_;
};

}  // namespace VEK
