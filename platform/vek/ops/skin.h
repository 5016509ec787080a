#pragma once

#include <span>
#include <vector>

#include "platform/vek/model/fwd.h"

namespace VEK::ops {

/// A new sheet that passes smoothly through chains of coedges, which stay as they are. There are at least
/// two, and they are all open or all closed. They are turned and matched up so that the sheet does not twist.
BODY* skin(std::span<const std::vector<COEDGE*>> sections);

}  // namespace VEK::ops
