#pragma once

#include <cstdint>

#include "platform/gqge/point3d.h"

/// Mass properties as the host's older documents hold them.
struct PLxMassPropState {
    double volume = 0;
    double mass = 0;
    GqGePoint3d centre_of_volume;
    GqGePoint3d centre_of_mass;
    /// xx, yy, zz, yz, xz, xy.
    double inertia[6] = {};
    double area = 0;
    double volume_precision = 0;
    double area_precision = 0;
    std::uint16_t mask = 0;
    double density = 1;
    std::int32_t mass_state = 1;
    std::int32_t volume_state = 1;
    double cosmetic_mass = 0;
    double cosmetic_volume = 0;
    double cosmetic_area = 0;
};
