#pragma once

#include "platform/vek/model/fwd.h"

namespace VEK {

/// Whether an edge or vertex carries the mark that keeps regularisation from merging it away. The mark passes
/// to split pieces, survivors and copies, and is saved. False for null.
bool is_non_mergeable(const ENTITY* entity);
/// Sets or clears the mark; an entity carries it at most once.
void set_non_mergeable(ENTITY* entity, bool marked = true);

}  // namespace VEK
