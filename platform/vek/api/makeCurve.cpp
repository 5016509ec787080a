/*
 * Makes curves from edges, surfaces, parameter-plane traces, projections and point sets, handing
 * the geometry to `ops` or to the surface itself. There are two ways to fail: a null curve is
 * turned into an error by `deliver`, and other failures arise inside the call wrappers. In both
 * cases the caller's pointer is assigned only once a curve exists.
 */
#include "platform/vek/api/makeCurve.h"

#include "platform/vek/model/apiCall.h"
#include "platform/vek/ops/curves/derivedCurves.h"
#include "platform/vek/ops/curves/pointFit.h"

namespace VEK {
namespace {

outcome deliver(std::unique_ptr<curve> made, std::unique_ptr<curve>& result) {
    if (!made) return outcome(error::kBadArgument);
    result = std::move(made);
    return {};
}

}  // namespace

outcome KAPI_MAKE_CURVE::from_edge(const EDGE* edge, bool as_edge, std::unique_ptr<curve>& result) {
    return brief_call([&] { result = ops::curve_of_edge(edge, as_edge); });
}

outcome KAPI_MAKE_CURVE::u_param_line(const surface& support, double v, std::unique_ptr<curve>& result) {
    // A v that is infinite or not a number never reaches the surface; it becomes a null curve,
    // which `deliver` refuses.
    return deliver(std::isfinite(v) ? support.u_param_line(v) : nullptr, result);
}

outcome KAPI_MAKE_CURVE::v_param_line(const surface& support, double u, std::unique_ptr<curve>& result) {
    return deliver(std::isfinite(u) ? support.v_param_line(u) : nullptr, result);
}

outcome KAPI_MAKE_CURVE::param_line(const surface& support, const par_pos& from, const par_pos& to,
                                    std::unique_ptr<curve>& result) {
    // A B-spline of degree 1 with two poles, running from 0 at `from` to 1 at `to`. Between (0, 0)
    // and (2, 4), the parameter 0.5 gives (1, 2).
    const std::optional<bs2_curve> segment =
        bs2_curve::make(1, std::array{from, to}, {}, std::array{0.0, 0.0, 1.0, 1.0});
    return segment ? param_curve(support, *segment, result) : outcome(error::kBadArgument);
}

outcome KAPI_MAKE_CURVE::param_curve(const surface& support, const bs2_curve& trace,
                                     std::unique_ptr<curve>& result) {
    return api_call([&] { result = ops::curve_on_surface(support, trace); });
}

outcome KAPI_MAKE_CURVE::projected_curve_to_plane(const curve& path, const position& root,
                                                  const unit_vector& normal, std::unique_ptr<curve>& result) {
    return api_call([&] { result = ops::projected_to_plane(path, {root, normal}); });
}

outcome KAPI_BS3_CURVE_FIT::fit() {
    // Cleared outside the call, so a failed fit cannot leave the curve of an earlier one. The
    // settings stay, and `fit` can be repeated after changing one.
    result_.reset();
    return api_call([&] {
        result_ =
            ops::fit_points({points_, tolerance_, degree_, periodic_, start_direction_, end_direction_});
    });
}

}  // namespace VEK
