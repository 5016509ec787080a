#pragma once

#include <vector>

#include "platform/vek/engine/provenance.h"
#include "platform/vek/ops/sweep/motion.h"

namespace VEK::ops::sweep {

/// A moving solid at one moment, cut along the curves where its surface slides along itself.
class Grazing {
public:
    /// All is in the tool's own space, which `leg` maps.
    /// Fails with `error::kGrazingCurvesChange`.
    Grazing(const TopoDS_Shape& tool, const Leg& leg, double at);

    /// Whether the same faces are the front all along `leg`.
    bool holds_along(const Leg& leg) const;

    /// The cut tool. Each new edge is generated from the face that it cuts.
    engine::Result split;
    /// The faces of `split` that move outwards, and the others.
    std::vector<TopoDS_Face> front;
    std::vector<TopoDS_Face> rear;

private:
    enum class Facing { Front, Rear, Grazing };
    struct Probe {
        gp_Pnt point;
        gp_Vec normal;
        Facing facing;
    };

    std::vector<Probe> probes_;
};

}  // namespace VEK::ops::sweep
