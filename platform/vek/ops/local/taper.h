#pragma once

#include <optional>
#include <span>

#include "platform/vek/ops/local/tweak.h"

// A tapered face is ruled, and its normal makes the same angle with the pull direction everywhere.
// A face that looks along the pull fails with `error::kTaperImpossible`.
namespace VEK::ops::local {

struct Taper {
    gp_Dir pull;
    /// A positive angle narrows the material along the pull.
    double angle;
};

/// A point of the plane across the pull in which all the edges lie, if there is one.
std::optional<gp_Pnt> common_level(std::span<const TopoDS_Edge> edges, const gp_Dir& pull);

/// The taper of the face made of `pieces` that holds its surface's section with the plane through `point`
/// across the pull.
SurfaceChange taper_about_plane(std::span<const TopoDS_Face> pieces, const gp_Pnt& point, const Taper& taper);

/// The taper of the face made of `pieces` that holds `hinge`: edges of it that lie in one level across the
/// pull, or form one smooth chain.
SurfaceChange taper_about_edges(std::span<const TopoDS_Face> pieces, std::span<const TopoDS_Edge> hinge,
                                const Taper& taper);

/// The ruled surface that holds `hinge` and meets `opposite`, the new surface of the face beyond `parting`,
/// at the height of `parting` along the pull.
SurfaceChange taper_to_meet(std::span<const TopoDS_Face> pieces, std::span<const TopoDS_Edge> hinge,
                            std::span<const TopoDS_Edge> parting, const SurfaceChange& opposite,
                            const gp_Dir& pull);

/// Fills the shadow of `faces`: what is steeper than the taper gives way to a tapered face that is tangent to
/// the rest. A face wholly in shadow hangs from its highest edges. The outline of the shadow must be
/// analytic.
engine::Result taper_shadow(const Subject& subject, std::span<const TopoDS_Face> faces, const Taper& taper);

}  // namespace VEK::ops::local
