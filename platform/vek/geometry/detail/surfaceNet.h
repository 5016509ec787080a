#pragma once

#include <optional>
#include <vector>

#include "platform/vek/geometry/surfaces.h"

namespace VEK::detail {

/// A few parameter lines of a spline, as points, from which its shape is guessed. What it finds holds for
/// these points only.
class SurfaceNet {
public:
    using Line = std::vector<position>;

    SurfaceNet(const surface& shape, double tolerance);

    /// The points along a line on which `running` varies; `share` places it in the other range.
    Line line(par_axis running, double share) const;

    std::optional<plane_frame> plane() const;

    struct Extrusion {
        unit_vector direction;
        par_axis along;
    };
    std::optional<Extrusion> extrusion() const;

    struct Revolution {
        axis_line axis;
        par_axis around;
    };
    std::optional<Revolution> revolution() const;

private:
    /// Whether `measure` is the same all along every line on which `running` varies.
    template <class Measure>
    bool constant_along(par_axis running, Measure measure) const;

    const surface& shape_;
    double tolerance_;
};

}  // namespace VEK::detail
