#pragma once

#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/vek/math/vector.h"
#include "platform/vek/model/fwd.h"

namespace VEK::ops {

/// A wire is projected to the nearest feet of its points' normals on the faces, unless a help point lies
/// nearer to another foot: then it goes to that side of that shell. Points lie where transforms put them.
struct NormalProjection {
    const BODY* wire = nullptr;
    std::vector<FACE*> faces;
    std::optional<position> face_help;
    /// The point of the wire that the help point is for; the nearest one where it is not given.
    std::optional<position> wire_help;
    /// Project only onto one side of the faces: that of the help point, or else their fronts.
    bool one_side = false;
};

struct ProjectedWire {
    struct Origin {
        EDGE* edge;
        FACE* face;
    };

    BODY* body = nullptr;
    std::unordered_map<const EDGE*, Origin> origins;
};

/// A new wire body, with gaps where the wire has no foot. Fails where it has none at all.
ProjectedWire project_normally(const NormalProjection& request);

}  // namespace VEK::ops
