#pragma once

#include <array>
#include <optional>
#include <vector>

#include "platform/vek/math/vector.h"
#include "platform/vek/model/fwd.h"

namespace VEK::ops {

enum class WeldContour { kFlat = 0, kConvex = 1, kConcave = 2 };

struct FilletWeldSpec {
    /// Side 1, then side 2. A face may come from any body, and several times.
    std::array<std::vector<FACE*>, 2> sides;
    /// On side 1 and on side 2. A throat above 0 stands for legs of throat x sqrt 2 on both.
    std::array<double, 2> legs{};
    double throat = 0;
    WeldContour contour = WeldContour::kFlat;
    /// From the middle of the chord between the toes to the middle of the weld's face.
    double contour_offset = 0;
    /// Each run of the corner starts at its end nearer to this point.
    position reference;
    /// The weld lies in front of both faces. Where the other side's face is a sheet, which has no front, the
    /// corner that this points into.
    std::optional<vector> orientation;

    struct Intermittent {
        /// At most this many pieces along each run; none at 0 or less.
        int max_count = 0;
        double length = 0;
        double gap = 0;
    };
    std::optional<Intermittent> intermittent;

    /// Sheets across the corner at its start and at its end, and how far short of each the weld stops.
    std::array<const BODY*, 2> terminations{};
    std::array<double, 2> termination_offsets{};
    /// How much of each run is welded from its start, where above 0.
    double max_length = 0;
};

struct FilletWeldResult {
    /// New, in the default stream.
    BODY* body = nullptr;
    double length = 0;
    int lumps = 0;
    int corner_edges = 0;
    int full_pieces = 0;
    int short_pieces = 0;
    /// The start of the first run, and the directions from it across the corner into each side's face.
    position start;
    std::array<unit_vector, 2> leg_directions;
};

/// A solid fillet weld in the corners where faces of side 1 meet faces of side 2: along an edge that they
/// share, or along the section of bodies that touch. Its section is the triangle from the corner to the toes,
/// at leg distance across the corner on each face, with a flat, convex or concave outer face; the faces in
/// contact lie on the surfaces of the component faces, so that a union of weld and components is one lump.
/// Ends are square to the corner. Where a run turns away from the weld, the section is turned about the
/// corner to close the gap. The components stay as they are.
///
/// Corners must be straight, along faces that are planes or cylinders parallel to them, or circular, on
/// planes, cylinders, cones, spheres or tori about their axis: others fail with `kCornerNotWeldable`.
/// Fails with `weld_error::kSideWithoutFaces`, `kSidesDoNotMeet`, `kBadLegs`, `kCornerNotWeldable`,
/// `kToeOffFace`, `kBadContour`, `kBadIntermittent`, `kBadTermination`, `kNothingToWeld`, `kBranchedCorner`,
/// `kNoSoundWeld` or `kTangentSides`, each with the meaning it has there; with `error::kBadArgument` for a
/// reference point or maximum length that is not finite, and with `error::kFaceWithoutSurface`.
FilletWeldResult fillet_weld(const FilletWeldSpec& spec);

}  // namespace VEK::ops
