/*
 * Normalises vectors, measures angles and tests directions within an angular tolerance. The
 * direction tests rest on angle_between(), once both_have_direction() has ruled out vectors of
 * zero squared length.
 */
#include "platform/vek/math/vector.h"

#include <charconv>
#include <limits>
#include <numbers>

namespace VEK {
namespace {

// Needed because atan2(0, 0) is 0, which would make a zero vector parallel to everything.
bool both_have_direction(const vector& a, const vector& b) { return a.len_sq() > 0 && b.len_sq() > 0; }

}  // namespace

unit_vector::unit_vector(double x, double y, double z) : vector(x, y, z) {
    constexpr double kRounding = 4 * std::numeric_limits<double>::epsilon();
    const double length = std::hypot(x, y, z);
    if (length > 0 && std::abs(length - 1) > kRounding) xyz_ = {x / length, y / length, z / length};
}

// Stays accurate near 0 and pi, where an arc cosine loses digits. The lengths cancel, so neither
// vector need be normalised.
double angle_between(const vector& a, const vector& b) { return std::atan2(cross(a, b).len(), dot(a, b)); }

double signed_angle(const vector& a, const vector& b, const unit_vector& axis) {
    // Taking the axis components out of the cosine measures the angle between the projections onto
    // the plane perpendicular to the axis.
    return std::atan2(dot(cross(a, b), axis), dot(a, b) - dot(a, axis) * dot(b, axis));
}

bool parallel(const vector& a, const vector& b, double tolerance) {
    return both_have_direction(a, b) && angle_between(a, b) <= tolerance;
}

bool antiparallel(const vector& a, const vector& b, double tolerance) { return parallel(a, -b, tolerance); }

bool biparallel(const vector& a, const vector& b, double tolerance) {
    return parallel(a, b, tolerance) || antiparallel(a, b, tolerance);
}

bool perpendicular(const vector& a, const vector& b, double tolerance) {
    return both_have_direction(a, b) && std::abs(angle_between(a, b) - std::numbers::pi / 2) <= tolerance;
}

unit_vector any_perpendicular(const vector& v) {
    const unit_vector direction(v);
    // Keeps the seed well away from the direction: where |x| is at least 0.9, |y| is below 0.44.
    const unit_vector& seed = std::abs(direction.x()) < 0.9 ? x_axis : y_axis;
    return unit_vector(seed - direction * dot(seed, direction));
}

void position::debug(std::FILE* file) const {
    for (std::size_t axis = 0; axis < 3; ++axis) {
        // to_chars writes no terminator; the zeroed last byte, kept out of its range, supplies
        // one.
        std::array<char, 32> text{};
        std::to_chars(text.data(), text.data() + text.size() - 1, offset_[axis]);
        std::fprintf(file, "%s%s", axis == 0 ? "" : ", ", text.data());
    }
}

}  // namespace VEK
