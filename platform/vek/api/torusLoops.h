#pragma once

#include <cstddef>

#include "platform/vek/math/outcome.h"
#include "platform/vek/model/fwd.h"

namespace VEK::KAPI_HEAL {

/// Turns round each loop of a toroidal face that runs the same way as the faces across all its edges.
/// Importers get these wrong, since either side of a loop on a torus is a bounded region. Edges no longer
/// than `tolerance` have no say.
outcome fix_torus_loop_orientations(std::size_t count, BODY* const* bodies, double tolerance);

}  // namespace VEK::KAPI_HEAL

namespace KAPI_HEAL = VEK::KAPI_HEAL;
