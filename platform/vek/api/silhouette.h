#pragma once

#include <memory>

#include "platform/vek/math/array.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/math/transf.h"
#include "platform/vek/model/fwd.h"

namespace VEK {

// The silhouettes of a face that is moved by `placement` and seen from `eye` towards `target`, in the space
// of the view.

namespace KAPI_LEGACY {

/// Gives limited curves.
outcome compute_silhouette_curves(const FACE* face, const transf& placement, const position& eye,
                                  const position& target, bool perspective,
                                  vek_array<std::unique_ptr<curve>>& curves);

}  // namespace KAPI_LEGACY

namespace AHL {

/// Gives new free edges.
outcome compute_silhouette_edges(const FACE* face, const transf& placement, const position& eye,
                                 const position& target, bool perspective, vek_array<EDGE*>& edges);

}  // namespace AHL
}  // namespace VEK

namespace AHL = VEK::AHL;
namespace KAPI_LEGACY = VEK::KAPI_LEGACY;
