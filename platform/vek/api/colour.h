#pragma once

#include "platform/vek/math/outcome.h"
#include "platform/vek/model/fwd.h"

namespace VEK {

/// Replaces the entity's colour, which is the named attribute "rgb_color" and passes to the pieces of a
/// split. Each component lies in [0, 1].
outcome KAPI_set_entity_rgb(ENTITY* entity, double red, double green, double blue);

}  // namespace VEK

using VEK::KAPI_set_entity_rgb;
