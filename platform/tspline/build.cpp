/*
 * Creates surfaces in chains of their own and fills them through the library. Each primitive
 * passes its library function and parameter block to one shared routine, which makes an empty
 * surface, locks its chain, runs the build, repairs on success and finalizes. Locks and operations
 * are raw handles here, so every way out has to release them by hand, the operation before its
 * lock. The separate chain function does the same closing work for a surface that the caller has
 * already made.
 */
#include "platform/tspline/build.h"

namespace tspline {

Outcome FnBuild::createEmptySurface(tsplines_ChainGroup group, Surface* holder, const VersionTag* version) {
    // Cleared first, so that a failure does not leave the holder with its earlier instance.
    holder->instance = InstanceRef();
    // A null version becomes tag 0. A version such as 2.5.1 arrives as 2005001.
    const tsplines_VersionTag tag{version ? version->version : 0};
    const tsplines_NewSurface surface = tsplines_createTSplineSurface_VersionTag(&tag);
    if (!surface) return Outcome(Code::kNoEmptySurface);
    // The holder takes over the new chain's instance through adopt; an empty one is reported like
    // a missing surface.
    holder->instance = InstanceRef::adopt(tsplines_ChainGroup_createChain(group, surface));
    return holder->instance ? Outcome(Code::kDone) : Outcome(Code::kNoEmptySurface);
}

namespace {
// The template ties the block's type to the library function, so a torus block passed with the box
// build does not compile. Failures to lock or to get an operation are thrown, while the library's
// own code is returned.
template <class Block>
Outcome buildInto(tsplines_Code (*run)(tsplines_SurfManip, const Block*), const Block& block,
                  tsplines_ChainGroup group, Surface* holder, const VersionTag* version) {
    const Outcome made = FnBuild::createEmptySurface(group, holder, version);
    if (!made.isSuccess()) return made;
    if (!holder->instance.exists()) throw Outcome(Code::kSurfaceGone);
    const tsplines_ChainLock lock = tsplines_acquireChainLock(holder->instance.get(), 1);
    if (!lock) throw Outcome(Code::kSurfaceGone);
    const tsplines_SurfManip op = tsplines_ChainLock_getOp(lock, 0);
    if (!op) {
        // No destructor frees this lock, so it must go before the throw.
        tsplines_destroyChainLock(lock);
        throw Outcome(Code::kNoOperation);
    }
    const tsplines_Code code = run(op, &block);
    // A failed build is not repaired, but its operation is still finalized and its lock destroyed
    // below.
    if (tsplines_Outcome_isSuccess(code)) tsplines_FnRepair_prepareForDocument(op);
    tsplines_SurfManip_finalize(op);
    tsplines_destroyChainLock(lock);
    // The surface exists by now even if the build failed, so the holder is emptied to keep a
    // partly built one from the caller.
    if (!tsplines_Outcome_isSuccess(code)) holder->instance = InstanceRef();
    return Outcome(code);
}
}  // namespace

Outcome FnBuild::buildBoxSym(const tsplines_BoxBlock& b, tsplines_ChainGroup g, Surface* h,
                             const VersionTag* v) {
    return buildInto(tsplines_FnBuild_buildBoxSym, b, g, h, v);
}
Outcome FnBuild::buildCylinderSym(const tsplines_CylinderBlock& b, tsplines_ChainGroup g, Surface* h,
                                  const VersionTag* v) {
    return buildInto(tsplines_FnBuild_buildCylinderSym, b, g, h, v);
}
Outcome FnBuild::buildPlaneSym(const tsplines_PlaneBlock& b, tsplines_ChainGroup g, Surface* h,
                               const VersionTag* v) {
    return buildInto(tsplines_FnBuild_buildPlaneSym, b, g, h, v);
}
Outcome FnBuild::buildQuadballSym(const tsplines_QuadballBlock& b, tsplines_ChainGroup g, Surface* h,
                                  const VersionTag* v) {
    return buildInto(tsplines_FnBuild_buildQuadballSym, b, g, h, v);
}
Outcome FnBuild::buildSphereSym(const tsplines_SphereBlock& b, tsplines_ChainGroup g, Surface* h,
                                const VersionTag* v) {
    return buildInto(tsplines_FnBuild_buildSphereSym, b, g, h, v);
}
Outcome FnBuild::buildTorusSym(const tsplines_TorusBlock& b, tsplines_ChainGroup g, Surface* h,
                               const VersionTag* v) {
    return buildInto(tsplines_FnBuild_buildTorusSym, b, g, h, v);
}

// Unlike the primitive builds, this does not throw when the lock or the operation cannot be had:
// the chain is returned as it was made. An empty result means that no chain was created.
InstanceRef ChainGroup::createChain(tsplines_ChainGroup group, tsplines_NewSurface surface, bool skipRepair) {
    InstanceRef made = InstanceRef::adopt(tsplines_ChainGroup_createChain(group, surface));
    if (!made) return made;
    const tsplines_ChainLock lock = tsplines_acquireChainLock(made.get(), 1);
    if (!lock) return made;
    if (const tsplines_SurfManip op = tsplines_ChainLock_getOp(lock, 0)) {
        // Skipping the repair does not skip finalize, since the operation is open either way.
        if (!skipRepair) tsplines_FnRepair_prepareForDocument(op);
        tsplines_SurfManip_finalize(op);
    }
    tsplines_destroyChainLock(lock);
    return made;
}

}  // namespace tspline
