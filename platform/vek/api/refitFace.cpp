/*
 * Checks the settings for a refit and runs it, either on a face or on a copied surface. Results
 * are collected in a local value and handed over only on success, so a failure leaves the caller's
 * variables as they were.
 */
#include "platform/vek/api/refitFace.h"

#include <cmath>

#include "platform/vek/geometry/surfaces.h"
#include "platform/vek/model/apiCall.h"
#include "platform/vek/ops/refitFace.h"

namespace VEK {

outcome KAPI_REFIT_FACE::set_count(RefitSpans& direction, int count) {
    if (count < 2) return outcome(error::kBadArgument);
    // Five knots, ends included, bound four spans; the minimum of two gives one span.
    direction.spans = count - 1;
    return {};
}

outcome KAPI_REFIT_FACE::set_tolerance(RefitSpans& direction, double tolerance) {
    // The negated comparison also rejects NaN, for which `tolerance > 0` is false.
    if (!(tolerance > 0) || !std::isfinite(tolerance)) return outcome(error::kBadArgument);
    direction.spans.reset();
    direction.tolerance = tolerance;
    return {};
}

outcome KAPI_REFIT_FACE::get_bs3_surface(std::optional<bs3_surface>& surface) {
    std::optional<bs3_surface> made;
    const outcome result = brief_call([&] { made = ops::refit_face(face_, u_, v_); });
    if (result.ok()) surface = std::move(made);
    return result;
}

}  // namespace VEK

namespace VEK {

KAPI_APPROX_SURFACE::KAPI_APPROX_SURFACE(const surface& support) : support_(support.make_copy()) {}

KAPI_APPROX_SURFACE::~KAPI_APPROX_SURFACE() = default;

outcome KAPI_APPROX_SURFACE::get_approx(std::optional<bs3_surface>& approximation, double& fit_tolerance) {
    std::optional<ops::SurfaceFit> made;
    const outcome result = brief_call([&] {
        const par_box range = support_->param_range();
        require(range.bounded() && !range.empty(), error::kUnsupported);
        // An unlimited spline is returned exactly, with an error of 0. One with limits is fitted
        // over the limited range instead.
        if (const spline* own = support_->as<spline>(); own && own->bs3() && !support_->limits()) {
            made = ops::SurfaceFit{*own->bs3(), 0};
            return;
        }
        made = ops::refit_surface(*support_, range, {}, {});
    });
    if (result.ok()) {
        approximation = made->surface;
        fit_tolerance = made->error;
    }
    return result;
}

}  // namespace VEK
