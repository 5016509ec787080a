/*
 * Computes with homogeneous points and plane frames, and extracts the patches of face items from
 * surfaces. A plane is built by fixing its normal and origin, then its axes, then its constant,
 * and each step relies on the one before. Both extraction calls go group by group over the items
 * and work under a lock from `lockForExtraction`. `getFacePatches` collects patches through
 * `eachFacesPatches` and turns its thrown outcomes into return values, while `refreshFaces` only
 * runs the checks.
 */
#include "platform/tspline/geometry.h"

#include <cmath>

namespace tspline {

namespace {
// Reads x, y and z alone and gives a direction, weight 0. The operands must be directions or have
// weight 1, since no weight is divided out; the same holds for `dot`.
Point3 cross(const Point3& a, const Point3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0};
}
double dot(const Point3& a, const Point3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
}  // namespace

template <>
Point3 Point3::normalized() const {
    double px = x, py = y, pz = z;
    if (w != 0) px /= w, py /= w, pz /= w;
    const double len = std::sqrt(px * px + py * py + pz * pz);
    // The fallback avoids a division by zero, so the result has unit length for a zero vector too.
    if (len == 0) return {1, 0, 0, 0};
    return {px / len, py / len, pz / len, 0};
}

template <>
void Point3::setWeight(double weight) {
    // Scaling by the ratio of the weights keeps the Cartesian point: (2, 4, 6, 2) set to weight 4
    // becomes (4, 8, 12, 4), still at (1, 2, 3).
    if (w != 0 && weight != 0) {
        const double f = weight / w;
        x *= f, y *= f, z *= f;
    } else if (w != 0) {
        // The new weight is 0: (2, 4, 6, 2) becomes the direction (1, 2, 3, 0).
        x /= w, y /= w, z /= w;
    } else if (weight != 0) {
        // The reverse case: the direction (1, 2, 3, 0) set to weight 2 becomes (2, 4, 6, 2). If
        // both weights are 0, nothing changes.
        x *= weight, y *= weight, z *= weight;
    }
    w = weight;
}

Plane::Plane(double a, double b, double c, double d) : normal{a, b, c, 0} {
    // `s` is the squared length, and both tolerances apply to it. A normal that is already unit
    // within 1e-9 is kept as given.
    const double s = a * a + b * b + c * c;
    if (std::abs(s - 1) > 1e-9) {
        if (s < 1e-9) {
            origin = u = v = normal = Point3{0, 0, 0, 0};
            return;
        }
        const double len = std::sqrt(s);
        normal = {a / len, b / len, c / len, 0};
        // The constant has to shrink with the normal to describe the same plane. For (0, 0, 2, -6)
        // the normal becomes (0, 0, 1) and d becomes -3, which puts the origin at (0, 0, 3).
        d /= len;
    }
    origin = {-d * normal.x, -d * normal.y, -d * normal.z, 1};
    // `u` and `v` still hold their default x and y axes here. The order matters: `orthonormalize`
    // derives the normal from the axes, so they must be perpendicular to it first.
    orthogonalizeAxes();
    orthonormalize();
}

void Plane::orthogonalizeAxes() {
    const Point3 flipped{-normal.x, -normal.y, -normal.z, -normal.w};
    // If `u` lay along the normal, the projection below would leave a zero vector, and
    // `normalized` would answer the x axis whatever the normal is. For the normal (1, 0, 0) the
    // default `v`, (0, 1, 0), is used instead.
    const Point3 base = u == normal || u == flipped ? v : u;
    // Removing this component leaves the part of `base` in the plane; it needs a unit normal.
    const double along = dot(base, normal);
    u = Point3{base.x - along * normal.x, base.y - along * normal.y, base.z - along * normal.z,
               base.w - along * normal.w}
            .normalized();
    v = cross(normal, u).normalized();
}

void Plane::orthonormalize() {
    // This `w` is the cross product of the axes, not a weight. `u` itself is not rescaled below,
    // so it must already be a unit vector.
    const Point3 w = cross(u, v);
    if (w.x == 0 && w.y == 0 && w.z == 0) {
        normal = {0, 0, 0, 0};
        return;
    }
    normal = w.normalized();
    v = cross(normal, u).normalized();
    // The origin is used without dividing by its weight, so that weight must be 1.
    constant = -(origin.x * normal.x + origin.y * normal.y + origin.z * normal.z);
}

ChainLock lockForExtraction(const ChainLock& source, bool exact) {
    ChainLock out = source.clone();
    const tsplines_TSplineSurface s = out.surface();
    if (!s || !exact) return out;
    bool saved = false;
    // Saves the original to the cache at the first setting that differs, and at most once. Each
    // call has to stand before the line that forces its setting, because afterwards the difference
    // could no longer be seen.
    auto saveOnce = [&](bool differs) {
        if (differs && !saved) {
            const InstanceRef original = out.original();
            tsplines_ChainGroup_saveToCache(original.get());
            saved = true;
        }
    };
    saveOnce(tsplines_TSplineSurface_getCapContinuity(s) != 1);
    tsplines_CFnExtract_forceCapType(s, 1);
    saveOnce(tsplines_TSplineSurface_getStarSmoothness(s) != 0);
    tsplines_CFnExtract_forceStarSmoothness(s, 0);
    saveOnce(tsplines_TSplineSurface_endConditions(s) != 2);
    tsplines_TSplineSurface_setEndConditions(s, 2);
    saveOnce(tsplines_TSplineSurface_fastPreviewExtraction(s));
    tsplines_TSplineSurface_setFastPreviewExtraction(s, false);
    const std::uint32_t nurbs =
        tsplines_ChainGroup_nurbsWhenPossibleDefault(tsplines_ChainLock_session(out.lock));
    // 0 leaves the surface's own choice alone. 1 allows NURBS and other values disable them; with
    // 1 and the disable flag set, `allowed` is false, so the original is saved and the flag
    // cleared.
    if (nurbs == 0) return out;
    const bool allowed = !tsplines_TSplineSurface_disableNurbsWhenPossible(s);
    saveOnce(allowed != (nurbs == 1));
    tsplines_TSplineSurface_setDisableNurbsWhenPossible(s, nurbs != 1);
    return out;
}

namespace {
// Runs `visit(lock, face, ids)` for every live face item with the ids of its patches; throws 16 for a face
// without patches, and what the checks of the items throw.
template <class Visit>
void eachFacesPatches(TopoItemSpan items, Visit&& visit) {
    const TopoItemGroups groups(items.items, items.count, true);
    std::vector<std::uint32_t> ids;
    for (auto group = groups.begin(); !group.atEnd(); group = TopoItemGroups::nextLiveGroup(group)) {
        const ChainLock read(group.item().instance);
        // The kinds are checked before the patches of this group are read, but earlier groups have
        // been visited by then.
        detail::checkKinds(read, group, {1});
        const ChainLock exact = lockForExtraction(read, true);
        const tsplines_TSplineSurface s = exact.surface();
        const auto end = TopoItemGroups::nextGroup(group);
        for (auto c = seekKind1(group); c.position < end.position; ++c.position, c = seekKind1(c)) {
            const std::uint32_t face = c.item().index;
            if (!tsplines_Face_exists(s, face)) continue;
            // The first try has room for 16 ids. If that fails, the buffer grows to the reported
            // count and the call is repeated, as for a face with 20 patches.
            std::uint32_t count = 16;
            ids.resize(count);
            if (!tsplines_getFacePatches(s, face, ids.data(), count, &count)) {
                ids.assign(count, kNoIndex);
                tsplines_getFacePatches(s, face, ids.data(), count, &count);
            }
            // The buffer is reused for the next face, so a visitor must copy the ids it wants to
            // keep.
            ids.resize(count);
            if (ids.empty()) throw Outcome(Code::kFailed);
            visit(exact, face, ids);
        }
    }
}
}  // namespace

Outcome CFnExtract::getFacePatches(TopoItemSpan items, std::vector<BezierPatch>& patches) {
    if (items.count == 0) return Outcome(Code::kNothingYet);
    patches.clear();
    patches.reserve(items.count);
    try {
        eachFacesPatches(items,
                         [&](const ChainLock& lock, std::uint32_t, const std::vector<std::uint32_t>& ids) {
                             const tsplines_TSplineSurface s = lock.surface();
                             const InstanceRef original = lock.original();
                             for (const std::uint32_t id : ids) {
                                 BezierPatch p;
                                 const tsplines_Point* points = nullptr;
                                 std::uint32_t pointCount = 0;
                                 if (!tsplines_Patch_getPatch3d(s, id, &p.orderU, &p.orderV, &p.extra,
                                                                &p.bounds[0], &p.bounds[1], &p.bounds[2],
                                                                &p.bounds[3], &points, &pointCount))
                                     throw Outcome(Code::kFailed);
                                 p.points.reserve(pointCount);
                                 // The points are copied into the patch's own vector, so the patch
                                 // does not depend on the pointer received.
                                 for (std::uint32_t k = 0; k < pointCount; ++k)
                                     p.points.push_back({points[k].x, points[k].y, points[k].z, points[k].w});
                                 p.patch = id;
                                 // A counted reference: the original instance stays referenced for
                                 // as long as the patch is kept.
                                 p.instance = original;
                                 patches.push_back(std::move(p));
                             }
                         });
        return Outcome(Code::kDone);
    } catch (const Outcome& thrown) {
        // A failure at a later face also drops the patches of the earlier ones, so the caller gets
        // the full result or none.
        patches.clear();
        return thrown;
    }
}

Outcome CFnExtract::refreshFaces(TopoItemSpan items) {
    if (items.count == 0) return Outcome(Code::kNothingYet);
    // As `getFacePatches`, a group at a time: the items' kinds and existence in order, then the patches.
    const TopoItemGroups groups(items.items, items.count, true);
    std::vector<std::uint32_t> faces;
    for (auto group = groups.begin(); !group.atEnd(); group = TopoItemGroups::nextLiveGroup(group)) {
        const ChainLock read(group.item().instance);
        if (!read.surface()) return Outcome(Code::kSurfaceGone);
        const auto end = TopoItemGroups::nextGroup(group);
        faces.clear();
        // The position of the first item of a wrong kind within the group, not its index on the
        // surface.
        std::uint32_t wrongKind = kNoIndex;
        for (auto c = group; c.position < end.position; ++c.position) {
            if (c.item().kind != 1 && wrongKind == kNoIndex)
                wrongKind = static_cast<std::uint32_t>(faces.size());
            faces.push_back(c.item().index);
        }
        const ChainLock exact = lockForExtraction(read, true);
        const auto n = static_cast<std::uint32_t>(faces.size());
        // `n` stands for "none found", as valid positions end at n - 1.
        std::uint32_t missing = n, bare = n;
        tsplines_CFnExtract_checkFaces(exact.surface(), faces.data(), wrongKind == kNoIndex ? n : wrongKind,
                                       &missing, &bare);
        // The earliest problem decides. With 5 items and a wrong kind at position 3, a missing
        // face at 1 gives `kMissingItem`; if `missing` stays 5, the answer is `kWrongKind`. Faces
        // without patches count only after both tests.
        if (wrongKind != kNoIndex && missing >= wrongKind) return Outcome(Code::kWrongKind);
        if (missing < n) return Outcome(Code::kMissingItem);
        if (bare < n) return Outcome(Code::kFailed);
    }
    return Outcome(Code::kDone);
}

}  // namespace tspline
