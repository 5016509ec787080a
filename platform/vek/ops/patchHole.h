#pragma once

#include <span>

#include "platform/vek/math/outcome.h"
#include "platform/vek/model/fwd.h"

namespace VEK {

namespace error {
/// The edges do not go round a hole.
inline constexpr error_code kNoHoleBoundary = 104000;
/// No patch could be made, or it would lie on the faces round the hole.
inline constexpr error_code kNoPatch = 104012;
}  // namespace error

// A patch continues the surface round its hole where there is just one, and is otherwise flat or a smooth
// spline.
namespace ops {

/// Closes the holes that these edges of one body lie on. A hole within one face of a sheet just goes; one in
/// a face of a solid is filled, with all that leads into it, and a boss stays.
/// Fails with `error::kBadArgument`, `error::kFaceWithoutSurface`, `error::kFailed`, `error::kInvalidResult`,
/// `error::kNoHoleBoundary`, `error::kNoPatch`, `error::kNullInput`, `error::kUnsupported`,
/// `error::kWrongEntityType`, 18001 or 18008.
void patch_holes(std::span<EDGE* const> edges);
/// Closes the open boundaries of the body on which none of the edges lies.
/// Fails with `error::kBadArgument`, `error::kFaceWithoutSurface`, `error::kInvalidResult`,
/// `error::kNoHoleBoundary`, `error::kNoPatch`, `error::kNullInput`, `error::kUnsupported` or
/// `error::kWrongEntityType`.
void patch_other_holes(std::span<EDGE* const> edges);

/// A new sheet body over the closed chains of `coedges`, on the side away from their faces.
/// Fails with `error::kBadArgument`, `error::kInvalidResult`, `error::kNoHoleBoundary`, `error::kNoPatch`,
/// `error::kNullInput`, `error::kUnsupported` or `error::kWrongEntityType`.
BODY* patch_body(std::span<COEDGE* const> coedges);

/// Takes some loops out of `face`, and puts it on the other side of others. With `delete_edges` clear, the
/// edges that bounded nothing else become free.
void edit_loops(FACE* face, std::span<LOOP* const> removed, std::span<LOOP* const> reversed,
                bool delete_edges);

}  // namespace ops
}  // namespace VEK
