#include "platform/tspline/flatAppend.h"

#include <array>
#include <vector>

#include "platform/tspline/detail/flatAccess.h"
#include "platform/tspline/engine/build.h"
#include "platform/tspline/engine/edits.h"
#include "platform/tspline/engine/instance.h"

namespace {
constexpr std::uint32_t kNoFace = 0xFFFFFFFF;
}  // namespace

std::uint32_t tsplines_FnBuild_buildFace_points(tsplines_SurfManip op, const tsplines_Point* points,
                                                std::uint32_t count, double, bool) {
    tsengine::Instance* instance = tsflat::editedBy(op);
    if (!instance || !points) return kNoFace;
    std::vector<std::array<double, 3>> corners;
    for (std::uint32_t k = 0; k < count; ++k) {
        const tsplines_Point& p = points[k];
        if (!(p.w > 0)) return kNoFace;
        corners.push_back({p.x / p.w, p.y / p.w, p.z / p.w});
    }
    std::optional<tsengine::Mesh> mesh = tsengine::buildFace(corners);
    if (!mesh) return kNoFace;
    tsengine::SurfaceData piece;
    piece.mesh = std::move(*mesh);
    // The new face is the first face of the appended piece: the offset moves its id 0.
    const std::uint32_t offset = tsengine::append(instance->edit(), piece);
    tsflat::countEdit(op);
    return offset;
}
