#pragma once

#include "platform/vek/model/fwd.h"

namespace VEK::ops {

/// Drops the edges of no length from the wires of a body, and joins their neighbours where they were. Every
/// other edge keeps its pointer; a wire with nothing else is left as it is.
void clean_wire(BODY* body);

}  // namespace VEK::ops
