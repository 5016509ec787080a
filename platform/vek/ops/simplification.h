#pragma once

#include <memory>

namespace VEK {
class ENTITY;
class FACE;
class surface;
}  // namespace VEK

// A surface that an unfold takes a face to be, in place of its own: a spline that is all but a cylinder, say.
namespace VEK::ops {

/// The simplification passes to split pieces and copies, moves with its face and is saved with it.
/// Fails with `error::kNullInput` for a null surface.
void set_simplification(FACE* face, std::shared_ptr<const surface> simplified);
/// The face's simplification, or null.
const surface* simplification_of(const FACE* face);
/// From the entity and all its faces.
void remove_simplification(ENTITY* entity);

}  // namespace VEK::ops
