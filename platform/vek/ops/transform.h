#pragma once

namespace VEK {
class BODY;
class ENTITY;
class transf;
}  // namespace VEK

namespace VEK::ops {

/// The kernel's size box: a model lies within this distance of the origin along each axis. Beyond it a
/// coordinate keeps too few digits to tell positions `resabs` apart, and the engine's tolerances fail.
inline constexpr double kSizeBox = 1e6;

/// Moves the geometry of a top-level entity by any regular affine map. Pointers and order are kept, a solid
/// stays the right way out under a mirror, and attributes hear `trans_owner`. A pending transform is applied
/// first. A result beyond the size box fails.
/// Fails with `error::kBadArgument`, `error::kUnsupported` or `error::kWrongEntityType`.
void transform(ENTITY* entity, const transf& by);

/// Applies the body's pending transform, if it has one, to its geometry and removes it.
void bake_transform(BODY* body);

/// Fails with `error::kBadArgument` where `placement` would carry the topology of an entity beyond the size
/// box.
void require_within_size_box(const ENTITY* entity, const transf& placement);

}  // namespace VEK::ops
