#pragma once

#include <cstdint>
#include <vector>

#include "platform/vek/math/vector.h"

namespace BK {

/// One bend of a flange, as the kernel's bend takes it: `into` points into the bend, `towards_centre` towards
/// its axis, and `root` lies on the layer of radius `radius` that keeps its length; the zone turns through
/// `angle`. Points on the start plane pick the sections to bend; none picks all.
class Bend {
public:
    Bend() = default;
    Bend(const VEK::unit_vector& into, const VEK::unit_vector& towardsCentre, const VEK::position& root,
         double radius, double angle, const std::vector<VEK::position>& points = {}, double kFactor = 0.5);
    Bend(const Bend& other);
    Bend& operator=(const Bend& other);
    ~Bend();

    double into[3] = {1, 0, 0};
    double towards_centre[3] = {0, 0, 1};
    double root[3] = {0, 0, 0};
    double radius = 0;
    /// The share of the thickness at which the layer that keeps its length lies; for the host's flat pattern.
    double k_factor = 0.5;
    double angle = 0;
    std::uint64_t point_count = 0;
    /// `point_count` points, three coordinates each, which the bend owns.
    double (*points)[3] = nullptr;
};

}  // namespace BK
