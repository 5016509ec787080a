#pragma once

#include "platform/vek/model/fwd.h"

namespace VEK {

/// Whether an edge or vertex carries the mark that keeps regularisation from merging it away. The mark passes
/// to split pieces, survivors and copies, and is saved. False for null.
bool is_non_mergeable(const ENTITY* entity);
/// Sets or clears the mark; an entity carries it at most once.
void set_non_mergeable(ENTITY* entity, bool marked = true);

/// Whether a face or edge carries the mark that keeps it from being combined with its neighbours on the same
/// surface or curve. It follows its owner as the other mark does. False for null.
bool is_non_combinable(const ENTITY* entity);
void set_non_combinable(ENTITY* entity, bool marked = true);

}  // namespace VEK
