#pragma once

#include <utility>
#include <vector>

#include "platform/vek/ops/local/detail/faceNetwork.h"

namespace VEK::ops::local {

struct Solution {
    /// From the old edges and vertices to the new.
    engine::Provenance provenance;
    /// How far beyond its old bounds a face can be needed.
    double reach = 0;
    /// The first edge or vertex whose surfaces no longer meet, or null.
    TopoDS_Shape unsolved;
    /// The pairs of faces, by index, that met tangentially along an edge that has to move.
    std::vector<std::pair<int, int>> tangent_faces;
};

/// Finds the edges of `network` on its changed surfaces, and gives a field to every face that they touch.
/// It adds steps where faces come apart, and splits the vertices whose faces no longer meet in one point.
Solution solve(FaceNetwork& network);

}  // namespace VEK::ops::local
