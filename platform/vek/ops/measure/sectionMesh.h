#pragma once

#include <array>
#include <vector>

#include "platform/vek/math/param.h"
#include "platform/vek/math/transf.h"
#include "platform/vek/model/fwd.h"

namespace VEK::ops {

/// Six-node triangles over a planar face; their sides follow its curves.
struct SectionMesh {
    static constexpr int kInterior = -1;

    struct Node {
        par_pos at;
        /// The index of the loop that the node lies on.
        int loop = kInterior;
    };

    /// `to_plane` takes the face, in its body's own space, into z = 0. No side is much longer than `size`.
    SectionMesh(const FACE* face, const transf& to_plane, double size);

    std::vector<Node> nodes;
    /// Three corners, then the middles of the sides that start at them.
    std::vector<std::array<int, 6>> triangles;
    /// The area that each loop encloses; all but the outer loop's are holes.
    std::vector<double> loop_areas;
};

}  // namespace VEK::ops
