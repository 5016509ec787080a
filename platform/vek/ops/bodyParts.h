#pragma once

#include <span>
#include <vector>

#include "platform/vek/model/fwd.h"

// Edits that move or delete whole parts of a body, and compute no geometry.
namespace VEK::ops {

/// Adds a lump with one empty shell.
SHELL* add_shell(BODY* body);

/// Moves the lumps of `source`, which ends, into `target`, where they keep their place in space. They are not
/// tested against each other.
/// Fails with `error::kBadArgument`.
void combine(BODY* target, BODY* source);

/// A body for each lump, voids included; the first is `body` itself.
std::vector<BODY*> separate(BODY* body);

/// Fills the voids of a body or lump. What lies inside them goes too.
/// Fails with `error::kBadArgument`, `error::kUnsupported` or `error::kWrongEntityType`.
void remove_voids(ENTITY* entity);

/// Deletes an entity and all below it. A face, wire edge, wire, shell or lump may be part of a body, which
/// stays sound; anything else must be free.
/// Fails with `error::kBadArgument` or `error::kWrongEntityType`.
void delete_entity(ENTITY* entity);

}  // namespace VEK::ops
