#pragma once

#include <optional>

#include "platform/vek/geometry/surfaces.h"

namespace VEK {

/// A point with a direction, in some parameter plane.
struct par_anchor {
    par_pos point;
    par_dir direction;
};

/// Lays a flat surface, a cylinder or a cone out in a plane, without stretching. It borrows the surface.
class unrolling {
public:
    /// `on_surface` comes to lie on `in_plane`. Unless `mirrored`, the plane shows the outside of a cylinder
    /// or cone, hollow or not, and the side of a flat surface to which its normal points. None for other
    /// surfaces.
    static std::optional<unrolling> of(const surface& support, const par_anchor& on_surface,
                                       const par_anchor& in_plane, bool mirrored);

    par_pos flat_point(const par_pos& uv) const;
    par_vec flat_vector(const par_pos& uv, const par_vec& step) const;
    /// On a cone, in the turn whose development lies within half a turn of that of v = 0.
    par_pos param_point(const par_pos& flat) const;
    /// At the apex of a cone v does not change.
    par_vec param_vector(const par_pos& uv, const par_vec& flat) const;

private:
    explicit unrolling(const surface& support) : support_(&support) {}

    // The developed plane is the surface's own, before the anchors are brought together.
    par_pos developed(const par_pos& uv) const;
    par_vec developed(const par_pos& uv, const par_vec& step) const;
    par_pos undeveloped(const par_pos& point) const;
    par_vec to_flat(const par_vec& step) const;
    par_vec from_flat(const par_vec& step) const;

    const surface* support_;
    /// Of a flat surface.
    std::optional<plane> plane_;
    /// Of a cylinder or cone. The sine is negative for one that narrows along its axis.
    double radius_ = 0;
    double sine_ = 0;

    par_anchor developed_anchor_;
    par_anchor flat_anchor_;
    bool mirrored_ = false;
};

}  // namespace VEK
