#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <TopoDS_Face.hxx>

#include "platform/vek/ops/edgeChain.h"

namespace VEK::ops::sweep {

/// A part of a profile that sweeps one solid or one sheet.
struct Region {
    /// What the chains bound, on their left. Empty for a bare wire.
    std::vector<TopoDS_Face> faces;
    std::vector<EdgeChain> chains;
    /// Where the region has faces, this has their normal.
    std::optional<gp_Pln> plane;
    /// The faces were made here, to cover wires.
    bool covered = false;
    bool solid = false;
    /// Where the faces are the front of a solid: the rest of it, which takes the place of the start cap.
    std::vector<TopoDS_Face> rear;
};

using Velocity = std::function<gp_Vec(const gp_Pnt&)>;

/// What is swept: faces, wires, or both. Closed wires in one plane count as the faces that they enclose.
struct Profile {
    /// With `solid` clear, faces sweep only their boundaries.
    /// Fails with `error::kBadSweepProfile`.
    Profile(const TopoDS_Shape& shape, bool solid);

    /// One region, which may be in several pieces.
    explicit Profile(Region region);

    /// Turns the faces and planes so that their normals point the way that they move.
    /// Fails with `error::kProfileAlongPath` or `error::kSelfIntersectingSweep`.
    void face_along(const Velocity& velocity);

    std::vector<Region> regions;
    std::optional<gp_Pln> plane;
    /// Points along all the chains, their mean, and how far the farthest is from it.
    std::vector<gp_Pnt> outline;
    gp_Pnt centre;
    double radius = 0;

private:
    void measure();
};

}  // namespace VEK::ops::sweep
