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

/// These choose among ways of meeting the limits, where this kernel has only one. Hosts still set and read
/// them.
struct FacetModes {
    int grid = 0;
    int triangulation = 0;
    int adjust = 0;
    int calculation = 0;
    int conversion = 0;

    bool operator==(const FacetModes&) const = default;
};

struct RefinementState : SharedState {
    FacetLimits limits;
    FacetModes modes;
};

/// How finely the entities that use it are to be faceted.
class REFINEMENT final : public Rolled<RefinementState, SHARED_ENTITY> {
public:
    const char* type_name() const override { return "refinement"; }

    FacetLimits limits() const { return state().limits; }
    void set_limits(const FacetLimits& limits) { set(&RefinementState::limits, limits); }
    FacetModes modes() const { return state().modes; }
    void set_modes(const FacetModes& modes) { set(&RefinementState::modes, modes); }
};

}  // namespace VEK
