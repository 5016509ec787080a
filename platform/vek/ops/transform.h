#pragma once

namespace VEK {
class BODY;
class ENTITY;
class transf;
}  // namespace VEK

namespace VEK::ops {

/// Moves the geometry of a top-level entity by any regular affine map. Pointers and order are kept, a solid
/// stays the right way out under a mirror, and attributes hear `trans_owner`. A pending transform is applied
/// first.
/// Fails with `error::kBadArgument`, `error::kUnsupported` or `error::kWrongEntityType`.
void transform(ENTITY* entity, const transf& by);

/// Applies the body's pending transform, if it has one, to its geometry and removes it.
void bake_transform(BODY* body);

}  // namespace VEK::ops
