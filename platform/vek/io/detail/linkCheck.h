#pragma once

#include <vector>

#include "platform/vek/model/fwd.h"

namespace VEK::io {

/// Fails as a damaged file does, unless the links among the live entities of a restored model agree in both
/// directions, lead to live entities only, and close the ring of every loop.
void check_links(const std::vector<ENTITY*>& live);

}  // namespace VEK::io
