#pragma once

#include <optional>
#include <vector>

#include "platform/vek/model/loftDefinition.h"

// What the sheets that are made from boundaries are made of. Their inputs stay as they are.
namespace VEK {

/// In which direction a ruled sheet leaves its coedges, before it is turned by its angle.
enum class ruled_extension_type {
    /// Square to the edge and to the vector, away from the face.
    kAcrossVector = 0,
    /// Square to the edge, continuing the face.
    kTangent = 1,
    /// Along the normal of the face.
    kNormal = 2,
    kAlongVector = 3,
};

struct RuledDefinition {
    ruled_extension_type type;
    std::vector<COEDGE*> coedges;
    unit_vector direction;
    /// From a tangent towards the normal, from across the vector towards it, and else away from the face.
    double angle = 0;
};

struct Ruling {
    position point;
    vector direction;
};

/// A sheet of straight lines that run to the walls of a box.
struct RunoffPiece {
    enum class Kind {
        /// From the coedges, in directions between those of the rulings nearest along them.
        kRadiate,
        kTangent,
        /// As `kTangent`, where the faces' own surfaces go on along those lines.
        kSurface,
        /// A fan between two rulings from one point.
        kCorner,
    };

    Kind kind;
    std::vector<COEDGE*> coedges;
    std::vector<Ruling> rulings;
};

struct PatchDefinition {
    struct Border {
        EDGE* edge;
        /// Only with a coedge can there be more than continuity of position.
        COEDGE* coedge = nullptr;
        Continuity continuity = Continuity::kPosition;
        /// How far the face's direction reaches into a patch that is smooth all round. It holds at the point
        /// of the rim nearest to `scale_point`, or else at the middle of the coedge, and changes smoothly
        /// between the borders.
        double scale = 1;
        std::optional<position> scale_point;
    };

    /// They form closed loops.
    std::vector<Border> borders;
    /// The patch passes through these.
    std::vector<EDGE*> curves;
    std::vector<position> points;
    /// The patch may have this degree, where that is more than the kernel would give it.
    int degree = 0;
    /// What is not positive is left to the kernel. The normal tolerance is an angle.
    double coincidence_tolerance = 0;
    double normal_tolerance = 0;
    /// Holds the patch to its borders at more points, which is slower.
    bool dense = false;
};

}  // namespace VEK
