#pragma once

#include "platform/vek/model/apiCall.h"

namespace VEK::detail {

/// An `api_call` whose work returns an entity. `result` is null after a failure.
template <class Entity, class Make>
outcome making(Entity*& result, Make make) {
    result = nullptr;
    Entity* made = nullptr;
    const outcome done = api_call([&] { made = make(); });
    if (done.ok()) result = made;
    return done;
}

}  // namespace VEK::detail
