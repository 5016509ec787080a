#pragma once

#include <memory>
#include <optional>
#include <span>

#include "platform/vek/geometry/curve.h"

// Least-squares lines, arcs and ellipses. Each runs as its points do, is limited to them unless it is whole,
// and is null where the points fix no such curve.
namespace VEK::ops {

struct FitEnd {
    /// The curve passes through this end's point, which otherwise only counts like the rest.
    bool pinned = false;
    /// The direction of the curve there.
    std::optional<unit_vector> tangent;
};

struct ConicFit {
    std::span<const position> points;
    FitEnd start;
    FitEnd end;
    /// Of the plane of an arc or ellipse; found from the points where it is not given.
    std::optional<unit_vector> normal;
};

std::unique_ptr<curve> fit_line(const ConicFit& fit);
std::unique_ptr<curve> fit_circle(const ConicFit& fit, bool whole);
std::unique_ptr<curve> fit_ellipse(const ConicFit& fit, bool whole);

}  // namespace VEK::ops
