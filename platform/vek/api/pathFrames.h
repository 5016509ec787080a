#pragma once

#include <memory>

#include "platform/vek/math/interval.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/math/vector.h"
#include "platform/vek/model/fwd.h"

namespace VEK::KAPI_LEGACY {

/// The rails of a path: directions square to its tangent that turn about it as little as can be.
class PATH_FRAMES {
public:
    PATH_FRAMES();
    ~PATH_FRAMES();

    /// `path` is one unbranched wire, which is not needed afterwards.
    outcome set(const BODY* path);

    /// The rail at `param` of the path's edge number `index`. The caller's parameter runs over `range` as the
    /// edge's own runs over the edge.
    outcome generate_rail(int index, double param, const interval& range, vector& rail) const;

private:
    struct Links;
    std::unique_ptr<Links> links_;
};

}  // namespace VEK::KAPI_LEGACY

namespace KAPI_LEGACY = VEK::KAPI_LEGACY;
