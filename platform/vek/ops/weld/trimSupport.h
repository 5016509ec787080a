#pragma once

#include <vector>

#include "platform/vek/math/box.h"
#include "platform/vek/math/vector.h"
#include "platform/vek/model/fwd.h"

// What the weld trimming asks of the kernel beside its booleans.
namespace VEK::ops {

/// The entities that lie wholly on the side of the plane opposite its normal, within resabs, in their
/// order. Faces, cells and anything that holds faces, edges or vertices count by those.
/// Fails with `error::kBadArgument` for a root that is not finite or a zero normal, and with
/// `error::kWrongEntityType` for an entity that holds no faces, edges or vertices.
std::vector<ENTITY*> entities_below_plane(const std::vector<ENTITY*>& entities, const position& root,
                                          const unit_vector& normal);

/// A new free face on the surface of a cone, sphere or torus face, over all of the surface that `region`
/// reaches (a whole sphere or torus), with the face's sense. The face stays as it is.
/// Fails with `error::kFaceWithoutSurface`, with `error::kWrongEntityType` for another surface, and with
/// `error::kBadArgument` where `region` leaves the cone no range.
FACE* extended_face(const FACE* face, const box& region);

}  // namespace VEK::ops
