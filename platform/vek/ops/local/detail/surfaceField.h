#pragma once

#include <array>
#include <optional>
#include <span>
#include <vector>

#include <GeomAdaptor_Surface.hxx>
#include <gp_Ax1.hxx>
#include <gp_Pnt2d.hxx>

#include "platform/vek/ops/local/orientedSurface.h"

namespace VEK::ops::local {

/// A border of a surface that is shorter than this is a pole.
inline constexpr double kPoleSize = 1e-6;

struct UvRange {
    double low = 0, high = 0;

    double length() const { return high - low; }
    double middle() const { return (low + high) / 2; }
    double at(double share) const { return low + share * length(); }
    double end(bool upper) const { return upper ? high : low; }
};
/// The engine's u, then its v.
using UvBox = std::array<UvRange, 2>;

/// Whether `surface` closes on itself in its u (0) or v (1) direction.
bool is_closed(const Handle(Geom_Surface) & surface, int along);

/// The signed distance from an oriented surface. Beyond the border of a spline it is that from the tangent
/// plane.
class SurfaceField {
public:
    struct Foot {
        gp_Pnt2d uv;
        gp_Dir normal;
        double height;
    };

    explicit SurfaceField(OrientedSurface surface);

    Foot foot(const gp_Pnt& point) const;
    double distance(const gp_Pnt& point) const { return std::abs(foot(point).height); }
    gp_Pnt project(const gp_Pnt& point) const;

    const OrientedSurface& surface() const { return m_surface; }
    GeomAbs_SurfaceType type() const { return m_adaptor.GetType(); }
    /// The parameters over which the surface is regular: a cone ends at its apex, a fat torus at its axis.
    const UvBox& domain() const { return m_domain; }
    /// The frame of an analytic surface.
    const std::optional<gp_Ax3>& frame() const { return m_frame; }

private:
    Foot analytic_foot(const gp_Pnt& point) const;
    Foot free_form_foot(const gp_Pnt& point) const;

    OrientedSurface m_surface;
    GeomAdaptor_Surface m_adaptor;
    UvBox m_domain;
    std::optional<gp_Ax3> m_frame;
    /// Where the search for a foot on a free-form surface starts.
    std::vector<std::pair<gp_Pnt, gp_Pnt2d>> m_grid;
};

using Fields = std::vector<const SurfaceField*>;

struct Meeting {
    gp_Pnt point;
    /// The largest distance of the point from one of the surfaces.
    double gap;
};

/// The point near `guess` that lies on all the surfaces, or as close to them as it can. It moves only in
/// directions that the surfaces fix.
Meeting meet(const Fields& fields, gp_Pnt guess);

}  // namespace VEK::ops::local
