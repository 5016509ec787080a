/*
 * Makes a face from points, joins existing surfaces, or does both in turn. The face is built first
 * on a new surface, whose lock then becomes the first record, followed by one record for each
 * listed surface. The join step hands all locked surfaces to the library, edits the one it picks
 * and records in the context how references move. Failures inside are thrown as Outcome values and
 * turned into return values in appendFace, which also clears the target and the context.
 */
#include "platform/tspline/append.h"

#include "platform/tspline/drivers.h"
#include "platform/tspline/flatAppend.h"

namespace tspline {
namespace {
constexpr std::uint32_t kNoFace = 0xFFFFFFFF;
/// Reference kinds a build accepts in its context: a surface's and a topology reference.
constexpr std::uint8_t kSurfaceReference = 0, kTopologyReference = 3;

/// The library's append data, destroyed when it ends.
class AppendInfo {
public:
    explicit AppendInfo(tsplines_AppendData handle) : handle_(handle) {}
    // A copy would destroy the same handle twice. Destruction by scope also covers the throws in
    // join.
    AppendInfo(const AppendInfo&) = delete;
    AppendInfo& operator=(const AppendInfo&) = delete;
    ~AppendInfo() {
        if (handle_) tsplines_destroyAppendData(handle_);
    }
    tsplines_AppendData get() const { return handle_; }

private:
    tsplines_AppendData handle_;
};

// Joins the surfaces of the records into the one that the library names; `target` takes the result.
Outcome join(std::vector<ChainLock>& records, Surface* target, double tolerance, ManipContext& context) {
    std::vector<tsplines_TSplineSurface> locked;
    for (const ChainLock& record : records) {
        // A gone instance has nothing to join: it must not read as "nothing to do".
        if (!record.surface()) throw Outcome(Code::kSurfaceGone);
        locked.push_back(record.surface());
    }
    std::uint32_t index = 0;
    // The library answers through index with the position in locked of the receiving surface;
    // records has the same order, so the index serves for both.
    const AppendInfo info(tsplines_FnAppend_loadInfos(
        locked.data(), static_cast<std::uint32_t>(locked.size()), tolerance, &index));
    // This is returned and not thrown, so the catch in appendFace does not run and the target
    // keeps what it holds.
    if (!info.get()) return Outcome(Code::kNothingYet);
    ChainLock& receiving = records.at(index);
    receiving.acquireOp(0);
    if (!receiving.operation) throw Outcome(Code::kNoOperation);
    // After the call the two lists match entry by entry: a position in records and the id offset
    // for that surface. With sources {2, 0} and offsets {40, 90}, the loop below handles the
    // original instance of record 2 with offset 40, then that of record 0 with 90.
    std::vector<std::uint32_t> sources, offsets;
    const Container<std::uint32_t> sourceList(sources), offsetList(offsets);
    Outcome code(tsplines_FnAppend_appendFace(info.get(), receiving.operation, index, sourceList.get(),
                                              offsetList.get()));
    if (!code.isSuccess()) {
        // The operation is finalized before the throw, while the record that holds it is at hand.
        tsplines_SurfManip_finalize(receiving.operation);
        throw Outcome(code.code, receiving.original());
    }
    const InstanceRef current = receiving.instance();
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        const InstanceRef old = records.at(sources.at(i)).original();
        if (code.isSuccess() && code.code != static_cast<std::uint8_t>(Code::kNothingYet)) {
            // With no manipulation counted and both instances on the same surface, nothing was
            // edited. The old instance is then replaced by itself, so that references stay where
            // they are.
            if (tsplines_SurfManip_getManipCount(receiving.operation) == 0 && old.exists() &&
                current.exists() && tsplines_ChainGroup_isSameSurface(old.get(), current.get())) {
                code = Outcome(Code::kUnchanged);
                context.addReplacement(old, old);
            } else {
                context.addReplacement(old, current);
            }
        }
        // The offset goes to the replacement added last, so this must follow addReplacement in the
        // same pass.
        context.setAppendIndex(offsets[i]);
    }
    detail::finishStep(context, receiving, code, current, true);
    target->instance = current;
    return code;
}
}  // namespace

// The lists choose the path: points alone end after the new face, surfaces alone go straight to
// the join, and both together build the face and then join it to the surfaces.
Outcome FnAppend::appendFace(const std::vector<Point3>& points, tsplines_ChainGroup group, Surface* target,
                             const std::vector<InstanceRef>& surfaces, double tolerance, ManipContext context,
                             const VersionTag* version) {
    if (points.empty() && surfaces.empty()) return Outcome(Code::kNothingYet);
    if (surfaces.empty())
        for (const tsplines_SurfRef ref : context.references) {
            // A null reference counts as a surface reference and passes; one of type 1, for
            // example, ends the call before anything is created or locked.
            const std::uint8_t type = ref ? tsplines_SurfRef_type(ref) : kSurfaceReference;
            if (type != kSurfaceReference && type != kTopologyReference)
                return Outcome(Code::kForeignReference);
        }
    // Declared outside the try block, so the locks are still held while the catch below runs. They
    // refer to the context, which as a parameter outlives them.
    std::vector<ChainLock> records;
    try {
        if (!points.empty()) {
            if (points.size() < 3) return Outcome(Code::kBadInput);
            const Outcome made = FnBuild::createEmptySurface(group, target, version);
            if (!made.isSuccess()) return made;
            ChainLock lock(target->instance, &context);
            lock.relockForWrite();
            if (!lock.operation) throw Outcome(Code::kNoOperation);
            std::vector<tsplines_Point> corners;
            for (const Point3& p : points) corners.push_back({p.x, p.y, p.z, p.w});
            const std::uint32_t face = tsplines_FnBuild_buildFace_points(
                lock.operation, corners.data(), static_cast<std::uint32_t>(corners.size()), 0.0, true);
            // Only a face that stands alone is repaired here; with surfaces to follow, the new
            // surface goes on to the join first.
            if (face != kNoFace && surfaces.empty()) tsplines_FnRepair_prepareForDocument(lock.operation);
            // Finalized before the face is tested, so success and failure both close the
            // operation.
            tsplines_SurfManip_finalize(lock.operation);
            if (face == kNoFace) {
                target->instance = InstanceRef();
                return Outcome(Code::kFailed);
            }
            if (surfaces.empty()) {
                target->instance = lock.instance();
                return Outcome(Code::kDone);
            }
            // Moving the lock keeps the new surface locked for the join and puts it at position 0.
            // With points and two surfaces there are three records, and the listed surfaces are at
            // 1 and 2.
            records.push_back(std::move(lock));
        }
        context.addReference(tsplines_createSurfRef());
        // The context's references are checked against the listed surfaces before any of those is
        // locked.
        context.validateRefsInList(surfaces);
        for (const InstanceRef& instance : surfaces) records.emplace_back(instance, &context);
        return join(records, target, tolerance, context);
    } catch (const Outcome& thrown) {
        target->instance = InstanceRef();
        context.clear();
        return thrown;
    }
}

}  // namespace tspline
