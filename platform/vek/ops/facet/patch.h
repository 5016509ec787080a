#pragma once

#include <array>
#include <vector>

#include <BRepAdaptor_Surface.hxx>
#include <TopoDS_Face.hxx>

#include "platform/vek/math/param.h"
#include "platform/vek/math/vector.h"
#include "platform/vek/model/refinement.h"
#include "platform/vek/ops/facet/division.h"

namespace VEK::ops::facet {

/// A point of a patch, with the engine's parameters and the surface's own normal.
struct Sample {
    par_pos uv;
    position point;
    unit_vector normal;
};

/// The boundary of a patch as polygons in its parameters, with the patch on their left.
struct Outline {
    struct Corner {
        par_pos uv;
        /// The same for corners that are one point in space, as on a seam or a pole.
        int weld;
        bool is_pole = false;
    };

    std::vector<Corner> corners;
    std::vector<std::array<int, 2>> sides;
};

struct PatchMesh {
    /// The corners of the outline, and then the inner nodes.
    std::vector<Sample> nodes;
    /// Anticlockwise in the parameters.
    std::vector<std::array<int, 3>> triangles;
    /// In place of a mesh: the corners near which the outline is so coarse that it crosses itself.
    std::vector<int> tangled;
    /// The corners at which triangles stand on edge or lie upside down, which a finer outline may cure.
    std::vector<int> folded;
};

/// One engine face that is to be faceted. Use it inside the guard.
class Patch {
public:
    /// `limits` has a surface tolerance.
    Patch(const TopoDS_Face& face, const FacetLimits& limits);

    bool is_plane() const { return surface_.GetType() == GeomAbs_Plane; }
    /// The parameters of a point of a plane.
    par_pos plane_param(const position& point) const;
    Sample sample(const par_pos& uv) const;
    /// Whether `point` is within `distance` of the surface near `uv`. It may err towards no.
    bool is_near(const position& point, par_pos uv, double distance) const;

    /// What the sides of the triangles keep to.
    const SideLimits& limits() const { return limits_; }
    /// What the outline and the lines of the grid keep to, so that the diagonals between them are good too.
    const SideLimits& line_limits() const { return line_limits_; }
    /// The parameters of the lines of the grid that seeds the inner nodes, in u (0) or in v (1). None on a
    /// plane that needs none.
    const std::vector<double>& grid_lines(int axis) const { return grid_[axis]; }

    /// Fails with `error::kFailed` or `error::kUnsupported`.
    PatchMesh mesh(const Outline& outline) const;

private:
    void lay_grid();
    std::vector<double> divide_axis(int axis) const;
    double cell_length(int axis) const;

    BRepAdaptor_Surface surface_;
    par_box range_;
    SideLimits limits_;
    SideLimits line_limits_;
    std::array<std::vector<double>, 2> grid_;
};

}  // namespace VEK::ops::facet
