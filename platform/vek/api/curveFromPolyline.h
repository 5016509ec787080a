#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/vek/geometry/curve.h"
#include "platform/vek/math/outcome.h"

namespace VEK {

/// Fits one smooth curve to the points of a polyline, running as they do.
class KAPI_CURVE_FROM_POLYLINE {
public:
    /// How the curve meets a neighbour: at its end, also with its tangent, at its point nearest to the
    /// polyline's end, or at its end with its tangent and curvature.
    enum join_type { kAtEnd = 0, kTangent = 1, kOnCurve = 2, kSmooth = 3 };
    enum fit_type { kLine = 1, kArc = 2, kSpline = 4, kClosedSpline = 8, kCircle = 16, kEllipse = 32 };

    /// With a `plane`, which holds the points, arcs and ellipses lie in it.
    KAPI_CURVE_FROM_POLYLINE(std::vector<position> points, const std::optional<plane_frame>& plane)
        : points_(std::move(points)), plane_(plane) {}

    /// The point takes the place of the polyline's own end. With `exact` the curve passes through it.
    void set_start(const position& point, bool exact) { start_ = {point, exact}; }
    void set_end(const position& point, bool exact) { end_ = {point, exact}; }
    /// The neighbour is joined at its start, or at its end, and is not needed afterwards.
    void set_start(const curve& neighbour, bool at_its_start, join_type join);
    void set_end(const curve& neighbour, bool at_its_start, join_type join);

    /// Without one, the curve is the first of a line, an arc and a spline that keeps the tolerance.
    void set_fit_type(fit_type type) { type_ = type; }
    void set_spline_target_tolerance(double tolerance) { tolerance_ = tolerance; }

    /// Fails where no curve of the kind fits the points, or meets the conditions at the ends.
    outcome compute();
    /// Null unless the last `compute` succeeded.
    curve* get_curve() const { return result_.get(); }

private:
    struct End {
        std::optional<position> point;
        bool pinned = false;
        /// Away from the neighbour.
        std::optional<unit_vector> leaving;
        std::optional<vector> curvature;

        bool is_met_by(const curve& fitted, double param, bool at_start) const;
    };

    static End joined(const curve& neighbour, bool at_its_start, join_type join, const position& own_end);
    std::unique_ptr<curve> fitted(fit_type type, const std::vector<position>& points) const;
    std::unique_ptr<curve> spline(const std::vector<position>& points, bool closed) const;

    std::vector<position> points_;
    std::optional<plane_frame> plane_;
    End start_;
    End end_;
    std::optional<fit_type> type_;
    double tolerance_ = resfit;
    std::shared_ptr<curve> result_;
};

}  // namespace VEK

using VEK::KAPI_CURVE_FROM_POLYLINE;
