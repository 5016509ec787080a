#pragma once

#include <cstdint>

/// How the host's chamfer command was given its size.
struct PLxChamferTypeEnum {
    enum ChamferTypeEnumValue : std::int32_t { kDistance = 0, kTwoDistances = 1, kDistanceAndAngle = 2 };
};
