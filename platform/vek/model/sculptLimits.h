#pragma once

#include "platform/vek/model/fwd.h"

namespace VEK {

enum class LimitSide { kBehind = 0, kInFront = 1, kEither = 2 };

/// A body whose faces bound the regions of a sculpture on one of their sides.
struct SculptLimit {
    BODY* body;
    LimitSide side;
    /// The sculpture fails unless the limit bounds a region that is chosen.
    bool required;
};

}  // namespace VEK
