#pragma once

#include <mutex>
#include <optional>
#include <vector>

#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>

#include "platform/vek/geometry/bspline.h"
#include "platform/vek/geometry/surface.h"

/// The engine geometry under the kernel's splines. It is shared, and never changed.
namespace VEK::detail {

struct BSplineCurveData {
    explicit BSplineCurveData(Handle(Geom_BSplineCurve) curve);

    Handle(Geom_BSplineCurve) geometry;
    std::vector<position> controlPoints;
    std::vector<double> weights;
    std::vector<double> knots;
};

struct BSplineSurfaceData {
    explicit BSplineSurfaceData(Handle(Geom_BSplineSurface) surface);

    Handle(Geom_BSplineSurface) geometry;
    std::vector<position> controlPoints;
    std::vector<double> weights;
    std::vector<double> knotsU;
    std::vector<double> knotsV;
};

bs3_curve wrap(Handle(Geom_BSplineCurve) curve);
bs3_surface wrap(Handle(Geom_BSplineSurface) surface);

/// The range of an engine surface, with true infinities.
par_box bounds_of(const Geom_Surface& geometry);

/// An engine surface of any kind over a finite range.
class SplineData {
public:
    SplineData(Handle(Geom_Surface) geometry, const par_box& range);

    const Handle(Geom_Surface) & geometry() const { return geometry_; }
    const par_box& range() const { return range_; }
    double period(par_axis axis) const;
    std::vector<double> breaks(par_axis axis, const interval& range) const;

    /// A derivative; the point itself, from the origin, for orders 0.
    vector derivative(const par_pos& uv, int orderU, int orderV) const;
    par_pos nearest(const position& point, const std::optional<par_pos>& guess) const;
    const bs3_surface* bs3() const;

    /// Points over the range, u the outer index, dense enough to show every patch.
    struct Grid {
        std::vector<double> u;
        std::vector<double> v;
        std::vector<position> points;
    };
    const Grid& grid() const;

private:
    double distance_at(const par_pos& uv, const position& point) const;
    par_pos descend(par_pos uv, const position& point) const;
    std::vector<par_pos> seeds(const position& point) const;

    Handle(Geom_Surface) geometry_;
    par_box range_;
    mutable std::once_flag gridMade_;
    mutable Grid grid_;
    mutable std::once_flag fitted_;
    mutable std::optional<bs3_surface> fit_;
};

}  // namespace VEK::detail
