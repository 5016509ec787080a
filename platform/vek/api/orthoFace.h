#pragma once

#include "platform/vek/math/interval.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/model/fwd.h"

namespace VEK::KAPI_LEGACY {

/// A new sheet: the strip that lies `heights` from the coedge along the normal of `face`.
outcome make_ortho_face(const COEDGE* coedge, const FACE* face, const interval& heights, BODY*& strip);

}  // namespace VEK::KAPI_LEGACY

namespace KAPI_LEGACY = VEK::KAPI_LEGACY;
