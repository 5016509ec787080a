#pragma once

#include <vector>

#include "platform/vek/ops/bendMap.h"

namespace VEK {
class BODY;
class EDGE;
class FACE;
}  // namespace VEK

// Junctions of no radius: two plates of a sheet that meet at sharp straight edges on both sides.
namespace VEK::ops {

struct SharpJunction {
    /// The sharp edges on the front side of the sheet and on the back.
    std::vector<EDGE*> front_edges;
    std::vector<EDGE*> back_edges;
    /// The faces of the plate that stays; the other plate turns.
    std::vector<FACE*> staying;
    double thickness = 0;
    /// The share of the thickness, from the inner side, of the layer that keeps its length.
    double k_factor = 0.5;
};

/// What laying a junction of no radius flat made of it.
struct FlatSharpJunction {
    /// The faces of the strip that the two sharp edges became, on the front side and on the back.
    FACE* front_strip = nullptr;
    FACE* back_strip = nullptr;
    /// The strip's edges with the plate that stays and with the one that turned, the front's first.
    std::vector<EDGE*> start_edges;
    std::vector<EDGE*> end_edges;
    /// The turn between the plates, and whether the front is its inner side.
    double angle = 0;
    bool inner_on_front = true;
    /// The bend it was: the axis along the inner edge, the layer at k x thickness from it.
    BendFrame frame;
    /// How the plate that turned, and all that it carries, moved.
    transf motion;
};

/// Lays a junction of no radius flat. The plate that turns, with all that is reached from it, turns back
/// about the inner sharp edge and moves on by the length that the layer at k x thickness from the inner side
/// keeps: k x thickness x angle. The material between the two plates' planes square to them through the
/// inner edge gives way to a strip of that length and of the sheet's section, whose inner face is generated
/// from the inner edge and whose outer face from the outer one; the faces square to the edge run on across
/// it. Every other entity keeps its pointer, and those that moved tell their attributes so.
/// Fails, changing nothing, with `error::kUnsupported` where the junction is not a turn of one even section
/// (a hole or a face other than the sides and the faces square to the edge within the turn, a section that
/// differs on the two sides, material that the turn would bring back), and with `error::kInvalidResult`
/// where the flat body is not sound.
FlatSharpJunction lay_flat_sharp(BODY* body, const SharpJunction& junction);

/// What folding a strip back into a junction of no radius made of it: its sharp edges, the inner one first.
struct FoldedSharpJunction {
    std::vector<EDGE*> edges;
};

/// The inverse of `lay_flat_sharp`: folds the strip of `frame`, whose layer that keeps its length lies at
/// `frame.radius` from the inner face, in a sheet of `thickness`, back into a sharp turn about the line where
/// its inner face starts. The strip, between the planes square to the sheet at its two ends, goes; what lies
/// beyond it turns through `frame.angle` and the corner outside the inner edge fills, its faces running on
/// from the outer faces and from those square to the edge. `strip` is a face of the strip. Fails, changing
/// nothing, as `lay_flat_sharp` does where the strip is not a plain prism of the sheet's section.
FoldedSharpJunction fold_sharp(BODY* body, const BendFrame& frame, double thickness, FACE* strip);

}  // namespace VEK::ops
