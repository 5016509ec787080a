/*
 * Computes the outline in a recorded call, from the plane, tolerance and touching rule that the
 * setters stored.
 */
#include "platform/vek/api/outline.h"

#include "platform/vek/ops/outline.h"

namespace VEK {

outcome KAPI_APPROX_OUTLINE::compute(BODY*& outline) {
    return recorded_call([&] { outline = ops::shadow_outline(body_, plane_, tolerance_, may_touch_); });
}

}  // namespace VEK
