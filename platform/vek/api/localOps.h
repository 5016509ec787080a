#pragma once

#include "platform/vek/math/outcome.h"
#include "platform/vek/math/transf.h"
#include "platform/vek/model/fwd.h"

// Local operations give faces new surfaces, and extend or trim their neighbours to meet them. Every face that
// is left keeps its identity. They need no box, and always repair faces that come to cross.
namespace VEK {

/// How a local operation treats faces that cross. This kernel repairs them under every choice.
enum class lop_options { kDefault = 0, kPlain = 1, kRepair = 2 };

namespace KAPI_LOCALOPS_MOVE {

/// `motion` must neither scale nor reflect.
outcome faces_through_transform(int count, FACE* const* faces, const transf& motion,
                                lop_options options = lop_options::kDefault);
outcome faces_through_transform(int count, FACE* const* faces, const transf& motion, const box& region,
                                lop_options options = lop_options::kDefault);

}  // namespace KAPI_LOCALOPS_MOVE

namespace KAPI_LEGACY {

/// Checks the input of `tweak_faces`, which extends the faces by itself.
outcome extend_faces_before_tweak(int count, FACE* const* faces, SURFACE* const* surfaces,
                                  const position& low, const position& high);
/// Puts each face on the surface of the same index, moved by `placement` where that is given. It keeps its
/// sense on its surface unless its `reverse` is set. Surfaces that nothing else uses are consumed.
outcome tweak_faces(int count, FACE* const* faces, SURFACE* const* surfaces, const int* reverse,
                    const position& low, const position& high, const transf* placement = nullptr);

}  // namespace KAPI_LEGACY
}  // namespace VEK

namespace KAPI_LEGACY = VEK::KAPI_LEGACY;
namespace KAPI_LOCALOPS_MOVE = VEK::KAPI_LOCALOPS_MOVE;
