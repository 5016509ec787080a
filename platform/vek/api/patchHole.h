#pragma once

#include <span>

#include "platform/vek/math/outcome.h"
#include "platform/vek/model/fwd.h"

// A patch continues the surface round its hole where there is just one, and is otherwise flat or a smooth
// spline. Outputs are written only on success.
namespace VEK {

namespace KAPI_PATCH_HOLE {

/// Closes, in place, the holes that these edges of one body lie on. A hole in a face of a solid is filled.
outcome patch_holes(const ENTITY_LIST& edges);
/// Closes the body's open boundaries on which none of the edges lies.
outcome patch_other_holes(const ENTITY_LIST& edges);

/// A new sheet body over closed chains of coedges, on the side away from their faces.
outcome create_patch(const ENTITY_LIST& coedges, BODY*& patch);
/// The same for the open boundary, or else the hole of a face, that `edge` lies on.
outcome create_patch_for_hole(EDGE* edge, BODY*& patch);

}  // namespace KAPI_PATCH_HOLE

namespace KAPI_LEGACY {

/// `plugs` is a new sheet body over the holes of the faces, or null where they have none. The holes' edges
/// are added to `edges`.
outcome plug_holes(const ENTITY_LIST& faces, ENTITY*& plugs, ENTITY_LIST& edges);

/// With `delete_edges` clear, the edges that bounded nothing else become free.
outcome unhook_and_delete_loop(LOOP* loop, bool delete_edges);
/// Loops count from 1. Deletes loop k for each k in the list, and for each -k puts the face on its other
/// side.
outcome edit_loops(FACE* face, bool delete_edges, std::span<const int> indices);

}  // namespace KAPI_LEGACY
}  // namespace VEK

namespace KAPI_LEGACY = VEK::KAPI_LEGACY;
namespace KAPI_PATCH_HOLE = VEK::KAPI_PATCH_HOLE;
