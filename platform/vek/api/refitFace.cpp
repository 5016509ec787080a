#include "platform/vek/api/refitFace.h"

#include <cmath>

#include "platform/vek/model/apiCall.h"

namespace VEK {

outcome KAPI_REFIT_FACE::set_count(ops::RefitSpans& direction, int count) {
    if (count < 2) return outcome(error::kBadArgument);
    direction.spans = count - 1;
    return {};
}

outcome KAPI_REFIT_FACE::set_tolerance(ops::RefitSpans& direction, double tolerance) {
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
