#pragma once

#include <optional>
#include <span>
#include <vector>

#include <Geom_Curve.hxx>

#include "platform/vek/ops/blend/detail/support.h"
#include "platform/vek/ops/blend/edgeBlend.h"

namespace VEK::ops::blend {

/// The supports of a blend: left, right and, for a full round, the one between them.
using Supports = std::vector<Support>;

/// What a cross-section is to be.
struct SectionRule {
    BlendProfile profile = BlendProfile::Round;
    bool convex = true;
    /// On the left and on the right. A full round finds its own.
    std::array<double, 2> sizes{};
};

/// A cross-section as a rational spline. All sections of one blend have the same degree and number of poles.
struct Profile {
    std::vector<gp_Pnt> poles;
    std::vector<double> weights;
    int degree = 1;

    /// For a profile of one span.
    Handle(Geom_Curve) bezier() const;
    /// Its spans have length 1.
    int spans() const { return (int(poles.size()) - 1) / degree; }
};

/// One cross-section of a blend.
struct Section {
    SectionRule rule;
    Supports supports;
    std::vector<Foot> contacts;  ///< One for each support.
    /// The centre of the ball; the point of the edge for a chamfer or an inverted round.
    gp_Pnt hub;

    Profile profile() const;
    /// The profile as a line or circle where it is one. It runs from left to right over its whole range.
    Handle(Geom_Curve) curve() const;
    /// A point of the profile between its ends.
    gp_Pnt crest() const;
    /// The direction at the crest in which the result has air.
    gp_Dir outward() const;
    gp_Dir plane_normal() const;
    /// No point of the wedge between the profile and the faces is further than this from the crest.
    double reach() const;
    /// Whether a point of a support, in the plane of the section, is in the strip that the blend replaces or
    /// close to it.
    bool covers(const gp_Pnt& point) const;
};

/// The section that belongs to the normal plane of `frame`, or none if there is no such ball or chamfer.
std::optional<Section> solve_section(const Supports& supports, const SectionRule& rule, const gp_Ax1& frame);

/// The centre of the ball of `radius` that touches every one of three or more surfaces, near `seed`.
std::optional<gp_Pnt> nested_ball(std::span<const Surface* const> surfaces, double radius, bool convex,
                                  const gp_Pnt& seed);

}  // namespace VEK::ops::blend
