#pragma once

#include "platform/gqge/array.h"
#include "platform/vek/api/bounds.h"
#include "qrx/session/conversions.h"

// What the functions for curve and surface equations share.
namespace qrx::detail {

/// Without a box, corners that hosts read as an empty one.
template <class Equation>
void write_bound(const Equation* equation, GqGePoint3d& low, GqGePoint3d& high) {
    VEK::box box;
    const bool found = equation && KAPI_BBOX::get_box(*equation, box).ok();
    low = found ? to_gqge(box.low()) : GqGePoint3d(1, 1, 1);
    high = found ? to_gqge(box.high()) : GqGePoint3d(0, 0, 0);
}

/// The level of continuity: one less than the lowest order, up to the third, at which the geometry `jumps`.
template <class Jumps>
int first_level_where(Jumps jumps) {
    constexpr int kSmoothest = 3;
    int level = 0;
    while (level < kSmoothest && !jumps(level + 1)) ++level;
    return level;
}

inline void assign(GqGeDoubleArray& target, const std::vector<double>& numbers) {
    target.assign(numbers.data(), static_cast<int>(numbers.size()));
}

template <class Point, class KernelPoint>
void assign(GqArray<Point>& target, const std::vector<KernelPoint>& points) {
    target.removeAll();
    for (const KernelPoint& point : points) target.append(to_gqge(point));
}

}  // namespace qrx::detail
