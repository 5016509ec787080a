#pragma once

#include <vector>

#include "platform/vek/ops/recognise/features.h"

namespace VEK::ops::recognise::detail {

/// Fillets by the blend recogniser, each a sequence with its vertex blends.
std::vector<Feature> find_fillets(BODY* body);
/// Flat or conical strips between two faces whose surfaces would meet beside them, each run of strips once.
std::vector<Feature> find_chamfers(BODY* body);
/// Radial holes with their measures, in the order of their first faces.
std::vector<Feature> find_holes(BODY* body);

/// The faces beyond one inner loop of a face, up to the faces that they open into.
struct Depression {
    std::vector<FACE*> faces;
    FACE* host = nullptr;
    LOOP* rim = nullptr;
    /// The loops of other faces, or of the host, where it opens too.
    std::vector<LOOP*> other_openings;
    /// The outer loops of faces on the host's surface that the depression surrounds.
    std::vector<LOOP*> islands;
    Change change = Change::kEither;
    /// The rim is the one boundary of a face on a sphere, which has no inner loop: such a depression is read
    /// only as a pocket that lies within the sphere.
    bool whole_boundary = false;
    /// It reaches an island of the host across an inner loop of one of its own faces, as a ring groove does
    /// across its floor: such a depression is read only as what sweeps round the island, since the floor's
    /// inner loop also bounds a feature of its own.
    bool across_floors = false;
};
std::vector<Depression> find_depressions(BODY* body);

/// The readings of a depression as each kind; none where it is not of that kind.
std::optional<Feature> pocket_of(const Depression& depression);
std::optional<Feature> extrusion_of(const Depression& depression);
std::optional<Feature> revolution_of(const Depression& depression);
std::optional<Feature> tunnel_of(const Depression& depression);
/// A tube of one radius swept along a path in a plane parallel to the host (cylinders, tori and balls), or
/// the groove of a V-shaped cutter along such a path (flat flanks, cones).
std::optional<Feature> sweep_of(const Depression& depression);
/// A sweep of any section of lines and arcs along a path of lines and arcs that keeps to the face it opens
/// in, a plane or a circular cylinder or cone, with flat ends or the section turned half round each end.
std::optional<Feature> swept_section_of(const Depression& depression);
std::optional<Feature> slot_of(const Depression& depression);
Feature generic_of(const Depression& depression);
/// Orders the pieces into one path, turning them where needed; none where they do not join up.
std::optional<std::vector<PathPiece>> chained(std::vector<PathPiece> pieces);
/// A hole as a machining feature.
Feature cam_of(const Feature& hole);

}  // namespace VEK::ops::recognise::detail
