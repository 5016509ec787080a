/*
 * Builds free-form surfaces from simple shapes and joins one surface to another. Each `Create`
 * function packs its arguments into a parameter block and hands `make` two callables: one that
 * builds from the block and one that polishes the result. `make` allocates the surface, runs
 * build, polish and `FinishEdit` in that order, and either leaves a finished surface in `out` or
 * frees it and nulls `out`. Open shapes are polished by adjusting their border grips, a capped
 * cylinder by filling its holes, and the others not at all. `CombineTSpline` edits a surface that
 * already exists and so finishes the edit itself.
 */
#include "qrx/TSpline/primitives.h"

#include <cstring>
#include <vector>

#include "platform/gqge/boundBlock3d.h"
#include "platform/tspline/build.h"
#include "platform/tspline/edits.h"
#include "platform/tspline/geometry.h"
#include "qrx/TSpline/finishEdit.h"
#include "qrx/TSpline/surfaceStore.h"
#include "qrx/TSpline/surfaceVersions.h"

namespace TSWrapper {

namespace {

constexpr VEK::error_code kFailed = VEK::error::kFailed;

// The fourth coordinate is the weight, 1 for an ordinary point.
tsplines_Point point(const GqGePoint3d& p) { return {p.x, p.y, p.z, 1.0}; }

// Turns the plane into an origin with two axes. The last coordinate is 1 for the origin, a
// position, and 0 for the axes, which are directions and must not be shifted by a translation. The
// axes are orthonormalized because the plane's own need not be of unit length or at right angles.
tsplines_Plane frame(const GqGePlane& plane) {
    GqGePoint3d origin;
    GqGeVector3d u, v;
    plane.getCoordSystem(origin, u, v);
    tspline::Plane p;
    p.origin = {origin.x, origin.y, origin.z, 1};
    p.u = {u.x, u.y, u.z, 0};
    p.v = {v.x, v.y, v.z, 0};
    p.orthonormalize();
    tsplines_Plane out{};
    // The bytes are copied as they are, and this checks only the size: a change in the order of
    // the fields in either type would still compile and scramble the frame.
    static_assert(sizeof(out) == sizeof(p));
    std::memcpy(&out, &p, sizeof out);
    return out;
}

// Lets callers give any two opposite corners: (5, 0, 2) and (1, 3, 0) become low (1, 0, 0) and
// high (5, 3, 2).
void corners(const GqGePoint3d& p1, const GqGePoint3d& p2, GqGePoint3d& low, GqGePoint3d& high) {
    GqGeBoundBlock3d block;
    block.set(p1, p2);
    block.getMinMaxPoints(low, high);
}

// The steps every builder shares: the build, its polish and the finishing step; a surface that is not kept
// is freed and `out` null.
template <class Build, class Polish>
VEK::outcome make(ObeDatabase* database, tspline::Surface*& out, const tspline::Surface* existing,
                  Build&& build, Polish&& polish) {
    out = new tspline::Surface;
    // Taken before the build, so that `FinishEdit` can be given the instance the surface started
    // with.
    const tspline::Surface original{out->instance};
    // `existing` contributes nothing but its version tag; it is neither copied nor changed.
    const tspline::VersionTag version = GetSurfaceVersion(existing);
    bool ok = false;
    try {
        ok = build(*GetDefaultChainGroup(), out, &version).isSuccess();
        // Polishing needs a built surface, so it is skipped after a failed build. It receives
        // `out` by reference and may replace the pointer, which is why `out` is tested again
        // below.
        if (ok) ok = polish(out);
    } catch (const tspline::Outcome&) {
        // A new surface that cannot be locked for writing is a failed build, not the host's exception.
        ok = false;
    }
    // The finishing step is reached only when build and polish both succeeded; a failure goes
    // straight to freeing the surface.
    const bool kept = ok && out && FinishEdit(database, out, &original, true);
    if (!kept) {
        delete out;
        out = nullptr;
        return VEK::outcome(kFailed);
    }
    return VEK::outcome(0);
}

// For shapes that are complete once built; it lets `make` call a polish in every case.
bool noPolish(tspline::Surface*&) { return true; }

// Closes the hole of the first border edge, once or twice, keeping one read lock that follows the fills.
bool capEnds(tspline::Surface*& surface, int passes) {
    tspline::ChainLock kept(surface->instance);
    bool ok = true;
    for (int pass = 0; pass < passes; ++pass) {
        // Read anew in each pass, since filling a hole changes the border. Once the first end of a
        // tube is closed, the first edge left on the border lies on the other end.
        tspline::IndexList border;
        border.fill([&](std::uint32_t* ids, std::uint32_t* count) {
            return tsplines_FnTopology_getBorderEdges(kept.surface(), ids, count);
        });
        std::vector<tspline::TopoItem> items;
        if (!border.empty()) items.push_back({surface->instance, *border.begin(), 0});
        const tsplines_SurfRef refs[]{tsplines_createSurfRef_Surface(surface->instance.address()),
                                      tsplines_createSurfRef_Reader(&kept.lock)};
        // The reader reference hands over the lock held in `kept`, so the next pass reads the
        // filled surface through it. With no border edge left the list is empty, and the outcome
        // of the fill still decides the pass.
        const tspline::Outcome o =
            tspline::FnBuild::fillHole({static_cast<std::uint32_t>(items.size()), items.data()}, 3, false,
                                       tspline::ManipContext::forRefs(refs, refs + 2));
        for (const tsplines_SurfRef r : refs) tsplines_destroySurfRef(r);
        // A failed pass does not stop the loop, but it makes the whole result false.
        ok = ok && o.isSuccess();
    }
    return ok;
}

}  // namespace

// Gathers the grips of each border vertex, as items of kind 4, and switches them to smart symmetry
// in a single edit. A null surface answers false; a surface without border vertices sends an empty
// list, and the edit's outcome is the answer.
bool SetBorderGripsSmartSym(tspline::Surface*& surface) {
    if (!surface) return false;
    tspline::ChainLock read(surface->instance);
    std::vector<tspline::TopoItem> items;
    const tspline::IndexList border = read.borderVertices();
    for (const std::uint32_t v : border) {
        if (!tsplines_Vert_exists(read.surface(), v)) continue;
        tspline::IndexList grips;
        grips.fill([&](std::uint32_t* ids, std::uint32_t* count) {
            return tsplines_getVertGrips(read.surface(), v, ids, count);
        });
        for (const std::uint32_t g : grips) items.push_back({surface->instance, g, 4});
    }
    // The edit works through the read lock already held here, so `read` must stay alive until it
    // returns; the references are then destroyed whether or not it succeeded.
    const tsplines_SurfRef refs[]{tsplines_createSurfRef_Surface(surface->instance.address()),
                                  tsplines_createSurfRef_Reader(&read.lock)};
    const tspline::Outcome o =
        tspline::FnSmartGrip::setSmartSym({static_cast<std::uint32_t>(items.size()), items.data()}, true,
                                          tspline::ManipContext::forRefs(refs, refs + 2));
    for (const tsplines_SurfRef r : refs) tsplines_destroySurfRef(r);
    return o.isSuccess();
}

VEK::outcome CreateBoxPrimitive(ObeDatabase* database, const GqGePlane& plane, const GqGePoint3d& p1,
                                const GqGePoint3d& p2, tspline::Surface*& out,
                                const tspline::Surface* existing, std::uint32_t uCount, std::uint32_t vCount,
                                std::uint32_t normalCount, bool flag1, bool flag2, bool flag3) {
    GqGePoint3d low, high;
    corners(p1, p2, low, high);
    // The block is filled by position, and the three counts have the same type, as do the three
    // flags: swapping two of them compiles without complaint and builds a different box.
    const tsplines_BoxBlock block{frame(plane), point(low), point(high), uCount, vCount,
                                  normalCount,  flag1,      flag2,       flag3};
    return make(
        database, out, existing,
        [&](tsplines_ChainGroup g, tspline::Surface* s, const tspline::VersionTag* v) {
            return tspline::FnBuild::buildBoxSym(block, g, s, v);
        },
        noPolish);
}

// The polish depends on `capped`. A capped cylinder gets its ends filled, one if `flag3` is set
// and two otherwise, and an uncapped one has the grips of its open borders set. A failure in
// either discards the whole cylinder.
VEK::outcome CreateCylinderPrimitive(ObeDatabase* database, const GqGePlane& plane, const GqGePoint3d& centre,
                                     double radius, double height, tspline::Surface*& out,
                                     const tspline::Surface* existing, std::uint32_t around,
                                     std::uint32_t along, bool flag1, bool flag2, bool flag3, bool capped) {
    const tsplines_CylinderBlock block{frame(plane), point(centre), radius, height, around, along,
                                       flag1,        flag2,         flag3,  false,  1,      0};
    return make(
        database, out, existing,
        [&](tsplines_ChainGroup g, tspline::Surface* s, const tspline::VersionTag* v) {
            return tspline::FnBuild::buildCylinderSym(block, g, s, v);
        },
        [&](tspline::Surface*& s) { return capped ? capEnds(s, flag3 ? 1 : 2) : SetBorderGripsSmartSym(s); });
}

VEK::outcome CreatePlanePrimitive(ObeDatabase* database, const GqGePlane& plane, const GqGePoint3d& p1,
                                  const GqGePoint3d& p2, tspline::Surface*& out,
                                  const tspline::Surface* existing, std::uint32_t uCount,
                                  std::uint32_t vCount, bool flag1, bool flag2) {
    GqGePoint3d low, high;
    corners(p1, p2, low, high);
    // Only x and y of the sorted corners are used and z is dropped: (0, 0, 5) and (4, 2, 9) give
    // {0, 0, 1} and {4, 2, 1}.
    const tsplines_PlaneBlock block{
        frame(plane), {low.x, low.y, 1.0}, {high.x, high.y, 1.0}, uCount, vCount, flag1, flag2};
    return make(
        database, out, existing,
        [&](tsplines_ChainGroup g, tspline::Surface* s, const tspline::VersionTag* v) {
            return tspline::FnBuild::buildPlaneSym(block, g, s, v);
        },
        [](tspline::Surface*& s) { return SetBorderGripsSmartSym(s); });
}

// Takes one count where the sphere takes two, `around` and `poleToPole`; centre and radius are
// passed on alike in both.
VEK::outcome CreateQuadballPrimitive(ObeDatabase* database, const GqGePlane& plane, const GqGePoint3d& centre,
                                     double radius, tspline::Surface*& out, const tspline::Surface* existing,
                                     std::uint32_t count, bool flag1, bool flag2, bool flag3) {
    const tsplines_QuadballBlock block{frame(plane), point(centre), radius, count, flag1, flag2, flag3};
    return make(
        database, out, existing,
        [&](tsplines_ChainGroup g, tspline::Surface* s, const tspline::VersionTag* v) {
            return tspline::FnBuild::buildQuadballSym(block, g, s, v);
        },
        noPolish);
}

VEK::outcome CreateSpherePrimitive(ObeDatabase* database, const GqGePlane& plane, const GqGePoint3d& centre,
                                   double radius, tspline::Surface*& out, const tspline::Surface* existing,
                                   std::uint32_t around, std::uint32_t poleToPole, bool flag1, bool flag2,
                                   bool flag3) {
    const tsplines_SphereBlock block{frame(plane), point(centre), radius, around, poleToPole, flag1,
                                     flag2,        flag3,         false,  0,      0};
    // Radius and counts reach the build unchanged, so a value it refuses comes back as `kFailed`
    // with `out` null.
    return make(
        database, out, existing,
        [&](tsplines_ChainGroup g, tspline::Surface* s, const tspline::VersionTag* v) {
            return tspline::FnBuild::buildSphereSym(block, g, s, v);
        },
        noPolish);
}

VEK::outcome CreateTorusPrimitive(ObeDatabase* database, const GqGePlane& plane, const GqGePoint3d& centre,
                                  double radius1, double radius2, tspline::Surface*& out,
                                  const tspline::Surface* existing, std::uint32_t around, std::uint32_t tube,
                                  bool flag1, bool flag2, bool flag3) {
    // The two radii go in the order given and are not compared or sorted, unlike the corners of a
    // box.
    const tsplines_TorusBlock block{frame(plane), point(centre), radius1, radius2, around, tube,
                                    flag1,        flag2,         flag3,   false,   0,      0};
    return make(
        database, out, existing,
        [&](tsplines_ChainGroup g, tspline::Surface* s, const tspline::VersionTag* v) {
            return tspline::FnBuild::buildTorusSym(block, g, s, v);
        },
        noPolish);
}

// Appends `source` to `target` and uses up `source`. If either is null, the call succeeds and
// changes nothing.
VEK::outcome CombineTSpline(ObeDatabase* database, tspline::Surface* target, tspline::Surface* source) {
    if (!target || !source) return VEK::outcome(0);
    // Deleting the target or its instance and then finishing an edit of it would touch freed memory.
    if (source == target || source->instance == target->instance) return VEK::outcome(kFailed);
    // Keeps the instance from before the append, since `FinishEdit` is given it together with the
    // edited target.
    const tspline::Surface original{target->instance};
    const tspline::Outcome o = tspline::FnCombine::append({target->instance, source->instance},
                                                          tspline::ManipContext::forSurface(target), false);
    // Runs whether or not the append succeeded, so past the early returns above the caller must
    // not use `source` again.
    DeleteTSpline(source);
    // Called after a failed append too, with the outcome as its last argument, because the target
    // existed before and is not simply deleted as in `make`.
    const bool kept = FinishEdit(database, target, &original, o.isSuccess());
    return VEK::outcome(kept ? 0 : kFailed);
}

}  // namespace TSWrapper
