#pragma once

#include <map>
#include <memory>

#include "platform/vek/ops/loft/skin.h"

namespace VEK {
class curve;
}

namespace VEK::ops::loft {

/// A skin with closed sections, which swells and shrinks about its centre curve so that its cross-sections
/// have given areas. It refers to the skin. Make and use it inside a guard.
class ScaledSkin {
public:
    /// At each v of `kept` the skin stays as it is, and at each v of `areas` it gets that area, within the
    /// relative `accuracy`.
    /// Fails with `error::kBadLoftArea`, `error::kLoftAreaNotMet` or `error::kUnsupported`.
    ScaledSkin(const Skin& skin, const std::vector<double>& kept, const std::map<double, double>& areas,
               double accuracy);

    /// Of the cut by the plane that fits the skin's curve at `v` best.
    double area(double v) const;
    /// The curves of the columns at `v`.
    std::vector<std::unique_ptr<curve>> curves(double v) const;
    /// It refers to this.
    Quilt quilt() const;

private:
    void spread(const std::map<double, double>& scales);
    gp_Pnt point(std::size_t column, double u, double v) const;

    const Skin& skin_;
    /// None where nothing is scaled.
    std::optional<Cardinal> spline_;
    /// Logarithms, so that no scale between the knots can fall to zero.
    std::vector<double> scales_;
};

/// The v at which the centre curve of `skin` comes nearest to `point`.
double nearest_on_path(const Skin& skin, const gp_Pnt& point);

}  // namespace VEK::ops::loft
