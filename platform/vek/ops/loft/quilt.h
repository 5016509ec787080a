#pragma once

#include <array>
#include <vector>

#include "platform/vek/engine/provenance.h"
#include "platform/vek/ops/functionFit.h"

namespace VEK::ops::loft {

/// A surface over the unit square.
struct Panel {
    SurfaceFunction point;
    /// In u.
    Breaks breaks;
    /// The edges that its face descends from.
    std::vector<TopoDS_Edge> sources;
};

/// Panels side by side: each starts at u = 0 where the one before ends at u = 1.
struct Quilt {
    std::vector<Panel> panels;
    /// In v.
    Breaks breaks;
    bool closed_in_u = false;
    bool closed_in_v = false;
};

struct SewnQuilt : engine::Result {
    /// The edges at v = 0 and at v = 1, along u. A side without length has none.
    std::array<std::vector<TopoDS_Edge>, 2> rims;
};

/// A compound with a face for each panel. Fails with `error` where a panel folds over or has no area. Call it
/// inside a guard.
SewnQuilt sew(const Quilt& quilt, int error);

}  // namespace VEK::ops::loft
