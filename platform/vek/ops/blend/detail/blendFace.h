#pragma once

#include <array>
#include <optional>
#include <vector>

#include "platform/vek/ops/blend/detail/adjacency.h"
#include "platform/vek/ops/blend/recognition.h"

namespace VEK::ops::blend {

/// One engine face, read as a piece of a blend.
struct BlendFace {
    /// A cross-section.
    struct Rib {
        gp_Pnt point;  ///< Half-way across.
        std::array<double, 2> sizes;
    };

    TopoDS_Face face;
    BlendProfile profile = BlendProfile::Round;
    CrossParameter cross = CrossParameter::None;
    bool convex = true;
    /// On the left and on the right, as seen from outside when going along the ribs.
    std::array<std::vector<TopoDS_Face>, 2> supports;
    std::vector<Rib> ribs;
    /// The faces that it runs into tangentially at its start and at its end.
    std::array<std::vector<TopoDS_Face>, 2> beyond;

    /// Makes it run the other way.
    void reverse();
};

/// `face` as a round, if it is swept by an arc of less than half a turn and tangent to a face at both ends of
/// that.
std::optional<BlendFace> read_round(const Adjacency& adjacency, const TopoDS_Face& face);
/// `face`, which is known to be a chamfer, between the faces along its two long sides.
std::optional<BlendFace> read_chamfer(const Adjacency& adjacency, const TopoDS_Face& face);

}  // namespace VEK::ops::blend
