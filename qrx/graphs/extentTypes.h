#pragma once

#include <cstdint>

namespace qrx {

/// Where a swept tool ends.
enum class ExtentType : std::int32_t {
    kFromTo = 1,
    /// At the next face of the part.
    kToNext = 2,
    /// Where it last leaves the part.
    kThroughAll = 3,
    /// Between the limits that lie nearest in front of a plane.
    kToFace = 4,
};

enum class Extents_BoolType : std::int32_t { kUnite = 0, kIntersect = 1, kSubtract = 2 };

/// Which limits an extent of type `kFromTo` has.
enum class FromToComb : std::int32_t { kFromAndTo = 1, kFromOnly = 2, kToOnly = 3 };

}  // namespace qrx
