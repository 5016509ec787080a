#pragma once

#include <numbers>
#include <vector>

#include "platform/vek/engine/conversion.h"
#include "platform/vek/model/entity.h"
#include "platform/vek/ops/local/taper.h"

namespace VEK::detail {

/// Fails unless there is at least one entity, and all are alive.
template <class Entity>
std::vector<Entity*> live_entities(int count, Entity* const* entities) {
    require(count > 0 && entities);
    for (int i = 0; i < count; ++i) require_alive(entities[i]);
    return {entities, entities + count};
}

/// Fails for a direction without length, and for an angle that is no taper.
inline ops::local::Taper checked_taper(const vector& direction, double angle, bool nonzero_angle) {
    require(direction.len() > resnor && std::abs(angle) < std::numbers::pi / 2 &&
            (!nonzero_angle || std::abs(angle) >= resnor));
    return {engine::to_direction(direction), angle};
}

}  // namespace VEK::detail
