#include "platform/tspline/append.h"

#include "platform/tspline/flatAppend.h"

namespace tspline {
namespace {
constexpr std::uint32_t kNoFace = 0xFFFFFFFF;
/// Reference kinds a build accepts in its context: a surface's and a topology reference.
constexpr std::uint8_t kSurfaceReference = 0, kTopologyReference = 3;
}  // namespace

Outcome FnAppend::appendFace(const std::vector<Point3>& points, tsplines_ChainGroup group, Surface* target,
                             const std::vector<InstanceRef>& surfaces, double, ManipContext context,
                             const VersionTag* version) {
    if (points.empty() && surfaces.empty()) return Outcome(Code::kNothingYet);
    if (!surfaces.empty()) return Outcome(Code::kFailed);
    for (const tsplines_SurfRef ref : context.references) {
        const std::uint8_t type = ref ? tsplines_SurfRef_type(ref) : kSurfaceReference;
        if (type != kSurfaceReference && type != kTopologyReference) return Outcome(Code::kForeignReference);
    }
    if (points.size() < 3) return Outcome(Code::kBadInput);
    try {
        const Outcome made = FnBuild::createEmptySurface(group, target, version);
        if (!made.isSuccess()) return made;
        ChainLock lock(target->instance, &context);
        lock.relockForWrite();
        if (!lock.operation) throw Outcome(Code::kNoOperation);
        std::vector<tsplines_Point> corners;
        for (const Point3& p : points) corners.push_back({p.x, p.y, p.z, p.w});
        const std::uint32_t face = tsplines_FnBuild_buildFace_points(
            lock.operation, corners.data(), static_cast<std::uint32_t>(corners.size()), 0.0, true);
        if (face != kNoFace) tsplines_FnRepair_prepareForDocument(lock.operation);
        tsplines_SurfManip_finalize(lock.operation);
        if (face == kNoFace) {
            target->instance = InstanceRef();
            return Outcome(Code::kFailed);
        }
        target->instance = lock.instance();
        return Outcome(Code::kDone);
    } catch (const Outcome& thrown) {
        target->instance = InstanceRef();
        context.clear();
        return thrown;
    }
}

}  // namespace tspline
