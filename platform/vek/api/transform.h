#pragma once

#include "platform/vek/math/outcome.h"
#include "platform/vek/math/transf.h"
#include "platform/vek/model/fwd.h"

namespace VEK {

/// Whether the caller asks for a transform to be tested. The test costs nothing, so that it is made either
/// way.
enum class transform_check { kTrusted = 0, kChecked = 1 };

/// The body's pending transform, which its operations honour until it is applied.
outcome kapi_get_transform(const BODY* body, transf& transform);

/// Rigid motions and reflections. Each call refuses a transform that scales, and one that would carry a body
/// beyond the kernel's size box (`ops::kSizeBox`).
namespace KAPI_EUCLIDEAN_TRANSFORM {

bool is_euclidean_transform(const transf& transform, transform_check check = transform_check::kChecked);

/// Moves the geometry of a top-level entity, after any pending transform.
outcome apply_transform(ENTITY* entity, const transf& transform,
                        transform_check check = transform_check::kChecked);
/// Makes the body's pending transform a part of its geometry.
outcome apply_transform(BODY* body, transform_check check = transform_check::kChecked);
/// Replaces the body's pending transform.
outcome set_transform(BODY* body, const transf& transform, transform_check check = transform_check::kChecked);
/// Drops the body's pending transform without applying it.
outcome remove_transform(BODY* body);

}  // namespace KAPI_EUCLIDEAN_TRANSFORM

namespace KAPI_AFFINE_TRANSFORM {

/// Moves the geometry of a top-level entity by any regular map. With `similarity_only` an unequal scale is
/// refused. A singular map fails, and so does a result beyond the kernel's size box.
outcome apply_transform(ENTITY* entity, const transf& transform, bool similarity_only);

}  // namespace KAPI_AFFINE_TRANSFORM
}  // namespace VEK

namespace KAPI_AFFINE_TRANSFORM = VEK::KAPI_AFFINE_TRANSFORM;
namespace KAPI_EUCLIDEAN_TRANSFORM = VEK::KAPI_EUCLIDEAN_TRANSFORM;
