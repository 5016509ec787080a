#pragma once

#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/vek/math/param.h"
#include "platform/vek/math/vector.h"
#include "platform/vek/model/fwd.h"

// The requests and results of the operations that lay curves on faces.
namespace VEK {

/// A point of a wire on faces: see `ops::wire_on_faces`.
struct FaceStation {
    FACE* face;
    par_pos uv;
};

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

struct PartingLines {
    struct Origin {
        /// The face that the edge crosses, or the edge that it runs along.
        ENTITY* entity;
        /// False beside a face that is seen edge-on, over which the line could slide.
        bool fixed;
    };

    /// New wire bodies, the one that looks widest first.
    std::vector<BODY*> lines;
    std::unordered_map<const EDGE*, Origin> origins;
};

}  // namespace VEK
