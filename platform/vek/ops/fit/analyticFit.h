#pragma once

#include <memory>
#include <span>
#include <vector>

#include "platform/vek/geometry/curves.h"
#include "platform/vek/geometry/surface.h"

namespace VEK::ops {

/// From the simplest on.
enum class AnalyticKind { kPlane, kCylinder, kCone, kSphere, kTorus };

/// What is known of a surface.
struct SurfaceSamples {
    /// A tangent plane, or the plane of a facet.
    struct Tangent {
        position point;
        unit_vector normal;
    };

    /// These are fitted.
    std::vector<position> points;
    /// These only give the first guess, and may be rough. They face one way.
    std::vector<Tangent> tangents;
};

/// The unlimited surface of one kind that lies nearest to the points, in the sense of least squares, with its
/// normal outwards. Null where the samples determine none. How near it lies is for the caller to measure.
std::unique_ptr<surface> fit_analytic(AnalyticKind kind, const SurfaceSamples& samples);

/// These run from the first point towards the last. Null where the points determine none.
std::unique_ptr<straight> fit_line(std::span<const position> points);
std::unique_ptr<ellipse> fit_circle(std::span<const position> points);

}  // namespace VEK::ops
