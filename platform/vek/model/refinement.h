#pragma once

#include "platform/vek/model/geometryEntities.h"

namespace VEK {

/// Limits on facets; 0 sets none.
struct FacetLimits {
    double surface_tolerance = 0;
    /// In degrees.
    double normal_tolerance = 0;
    double max_edge_length = 0;
    double grid_aspect_ratio = 0;

    bool operator==(const FacetLimits&) const = default;
};

struct RefinementState : SharedState {
    FacetLimits limits;
};

/// How finely the entities that use it are to be faceted.
class REFINEMENT final : public Rolled<RefinementState, SHARED_ENTITY> {
public:
    const char* type_name() const override { return "refinement"; }

    FacetLimits limits() const { return state().limits; }
    void set_limits(const FacetLimits& limits) { set(&RefinementState::limits, limits); }
};

}  // namespace VEK
