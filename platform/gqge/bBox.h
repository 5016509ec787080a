#pragma once

#include <limits>

#include "platform/gqge/point3d.h"

/// An axis-aligned box. A new one is empty.
struct BBox {
    static constexpr double kFar = std::numeric_limits<double>::max();

    GqGePoint3d minimum{kFar, kFar, kFar};
    GqGePoint3d maximum{-kFar, -kFar, -kFar};

    bool isEmpty() const { return minimum.x > maximum.x; }
    GqGePoint3d centre() const { return minimum + (maximum - minimum) / 2; }

    /// Grows to hold `point`.
    BBox& extend(const GqGePoint3d& point);
    /// Grows to hold `box`, which may be empty.
    BBox& extend(const BBox& box);
};
