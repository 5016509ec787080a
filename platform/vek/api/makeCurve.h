#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/vek/geometry/bspline.h"
#include "platform/vek/geometry/surface.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/model/fwd.h"

namespace VEK {

/// New equations, limited to their part. A failed call leaves `result` alone.
namespace KAPI_MAKE_CURVE {

/// With `as_edge` the curve runs as the edge does, and has its parameter.
outcome from_edge(const EDGE* edge, bool as_edge, std::unique_ptr<curve>& result);

/// The curve along which u runs at the given v, and the other way round. Both fail where that is a point.
outcome u_param_line(const surface& support, double v, std::unique_ptr<curve>& result);
outcome v_param_line(const surface& support, double u, std::unique_ptr<curve>& result);
/// The image of a segment, or of a B-spline, of the surface's parameter plane.
outcome param_line(const surface& support, const par_pos& from, const par_pos& to,
                   std::unique_ptr<curve>& result);
outcome param_curve(const surface& support, const bs2_curve& trace, std::unique_ptr<curve>& result);

/// Fails where the shadow is a point.
outcome projected_curve_to_plane(const curve& path, const position& root, const unit_vector& normal,
                                 std::unique_ptr<curve>& result);

}  // namespace KAPI_MAKE_CURVE

/// Fits a B-spline to points, by least squares and within a tolerance.
class KAPI_BS3_CURVE_FIT {
public:
    void set_point_array(std::vector<position> points) { points_ = std::move(points); }
    void set_tolerance(double tolerance) { tolerance_ = tolerance; }
    void set_degree(int degree) { degree_ = degree; }
    /// A periodic curve has no ends to direct.
    void set_periodic(bool periodic) { periodic_ = periodic; }
    void set_start_dir(const unit_vector& direction) { start_direction_ = direction; }
    void set_end_dir(const unit_vector& direction) { end_direction_ = direction; }

    outcome fit();
    /// None unless the last `fit` succeeded.
    const std::optional<bs3_curve>& get_bs3_curve() const { return result_; }

private:
    std::vector<position> points_;
    double tolerance_ = resfit;
    int degree_ = 3;
    bool periodic_ = false;
    std::optional<unit_vector> start_direction_;
    std::optional<unit_vector> end_direction_;
    std::optional<bs3_curve> result_;
};

}  // namespace VEK

namespace KAPI_MAKE_CURVE = VEK::KAPI_MAKE_CURVE;
using VEK::KAPI_BS3_CURVE_FIT;
