#pragma once

#include <unordered_map>
#include <vector>

#include "platform/vek/math/vector.h"
#include "platform/vek/model/fwd.h"

namespace VEK::ops {

struct PartingLines {
    struct Origin {
        /// The face that the edge crosses, or the edge that it runs along.
        ENTITY* entity;
        /// False beside a face that is seen edge-on, over which the line could slide.
        bool fixed;
    };

    /// New wire bodies, the one that looks widest first.
    std::vector<BODY*> lines;
    std::unordered_map<const EDGE*, Origin> origins;
};

/// The lines between what of `body` faces a viewer who looks along `direction` and the rest of it, whether
/// they are hidden or not. The free edges of a sheet part nothing.
PartingLines parting_lines(const BODY* body, const unit_vector& direction);

}  // namespace VEK::ops
