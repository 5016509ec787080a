/*
 * Raises the failure of a local operation together with the shape, and optionally the point and
 * distance, that it concerns.
 */
#include "platform/vek/ops/local/localErrors.h"

namespace VEK::ops::local {

void fail_at(error_code number, const TopoDS_Shape& shape, const std::optional<gp_Pnt>& position,
             double distance) {
    auto culprit = std::make_shared<Culprit>();
    culprit->shape = shape;
    culprit->position = position;
    culprit->distance = distance;
    fail(number, std::move(culprit));
}

}  // namespace VEK::ops::local
