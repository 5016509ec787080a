/*
 * Builds the strip through `detail::making`, which gets the caller's `strip` and a callback that
 * runs the modelling operation.
 */
#include "platform/vek/api/orthoFace.h"

#include "platform/vek/api/detail/making.h"
#include "platform/vek/ops/normalStrip.h"

namespace VEK::KAPI_LEGACY {

outcome make_ortho_face(const COEDGE* coedge, const FACE* face, const interval& heights, BODY*& strip) {
    return detail::making(strip, [&] { return ops::normal_strip(coedge, face, heights); });
}

}  // namespace VEK::KAPI_LEGACY
