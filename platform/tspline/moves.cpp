/*
 * Moves grips, finds, makes, transforms and isolates reflections, selects edge rings, and fits or
 * builds planes. The edits run through `editSurface` or `editGroups`: a check under the lock comes
 * first where one is given, then a step on the open operation that answers a result code.
 * Functions that report a reflection index preset it to -1 and overwrite it only on success. Ring
 * selection takes read locks of its own, and the plane functions need none.
 */
#include "platform/tspline/moves.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace tspline {

// Passed by the discoveries when the caller gives no plane, and left in the output by a failed
// fit. Its normal has no length, so `reflectAxial` refuses it with 6.
const Plane zeroPlane = [] {
    Plane p;
    p.origin = p.u = p.v = p.normal = Point3{0, 0, 0, 0};
    p.constant = 0;
    return p;
}();

namespace {

constexpr StepOptions kGripMove{1, false, OnFailure::kClear};
constexpr StepOptions kNoRepair{0, false, OnFailure::kClear};

// `points` runs parallel to the caller's items, one point per grip; `move` is the library call
// that tells the plain from the symmetric variant.
template <class Move>
Outcome moveGrips(TopoItemSpan items, const std::vector<Point3>& points, ManipContext context, Move&& move) {
    // Refused before any edit starts, since a point could not be paired with its grip.
    if (items.count != points.size()) return Outcome(std::uint8_t{26});
    return editGroups(items, std::move(context), kGripMove, {4},
                      [&](tsplines_SurfManip op, const ChainLock&, TopoItemGroups::Cursor group) {
                          const auto end = TopoItemGroups::nextGroup(group);
                          std::uint8_t code = 1;
                          for (auto c = group; c.position < end.position; ++c.position) {
                              // Grouping can reorder the items, so the cursor's position must not
                              // index `points` directly. If the view's order is 0, 2, 1, the item
                              // at position 1 takes the point at 2.
                              const TopoItem& item = c.item();
                              // The item's place in the caller's list names its point.
                              const std::uint64_t at = c.view->order[c.position];
                              // The range test guards the access to `points` below. Failure is
                              // returned as a code of the step, not thrown.
                              if (at >= points.size() || item.index == kNoIndex || item.kind != 4)
                                  return std::uint8_t{16};
                              const Point3& p = points[at];
                              const tsplines_Point point{p.x, p.y, p.z, p.w};
                              const std::uint8_t one = move(op, item.index, &point);
                              // The first grip that fails ends the group with the library's code;
                              // the grips after it are not tried.
                              if (!tsplines_Outcome_isSuccess(one)) return one;
                          }
                          return code;
                      });
}

// The library's answer of a discovery: a reflection index, or a failure that the driver does not throw.
std::uint8_t reflectionCode(int found, int* reflection) {
    // Index 0 is a valid reflection, so only negative answers fail. The output is not written then
    // and keeps the -1 that the callers put there.
    if (found < 0) return 16;
    if (reflection) *reflection = found;
    return 1;
}

// For use in the checks that run before a step: 74 for a missing surface takes precedence over 14
// for a missing item.
void requireItem(const ChainLock& lock, std::uint32_t index, std::uint32_t kind) {
    if (!lock.surface()) throw Outcome(Code::kSurfaceGone);
    if (!tsplines_TSplineSurface_exists(lock.surface(), index, kind)) throw Outcome(Code::kMissingItem);
}

Outcome missingSurface(ManipContext& context) {
    context.clear();
    return Outcome(Code::kSurfaceGone);
}

}  // namespace

Outcome FnGrip::moveGrip(TopoItemSpan items, const std::vector<Point3>& points, ManipContext context) {
    return moveGrips(items, points, std::move(context), tsplines_FnGrip_moveGrip);
}

Outcome FnGrip::moveGripSym(TopoItemSpan items, const std::vector<Point3>& points, ManipContext context) {
    return moveGrips(items, points, std::move(context), tsplines_FnGrip_moveGripSym);
}

Outcome FnSymmetry::transformReflection(Surface& surface, const double matrix[16], std::uint32_t reflection,
                                        ManipContext context) {
    return editSurface(
        surface, std::move(context), kNoRepair,
        [&](const ChainLock& lock) -> std::optional<Outcome> {
            // The diagonal of a flat 4 by 4 matrix lies at 0, 5, 10 and 15, the multiples of 5.
            // Each entry may differ from the identity by at most 1e-15, so a shift of 1e-12 still
            // counts as a change.
            bool identity = true;
            for (int k = 0; k < 16; ++k)
                identity = identity && std::abs(matrix[k] - (k % 5 == 0 ? 1.0 : 0.0)) <= 1e-15;
            // Decided before the index is looked at, so an identity matrix with a reflection out
            // of range gives 3, not 6.
            if (identity) return Outcome(Code::kUnchanged);
            // Indices start at 0: with 2 reflections, 1 is the last accepted.
            if (reflection >= tsplines_CFnSymmetry_reflectionCount(lock.surface()))
                throw Outcome(Code::kBadInput);
            return std::nullopt;
        },
        [&](tsplines_SurfManip op, const ChainLock&) {
            return tsplines_FnSymmetry_transform_reflection(op, matrix, reflection);
        });
}

Outcome FnSymmetry::discoverAxial_FaceFacePair(Surface* surface, std::uint32_t face1, std::uint32_t face2,
                                               ManipContext context, int* reflection, const Plane* plane) {
    // Set before anything can fail, so every early return leaves -1 behind.
    if (reflection) *reflection = -1;
    if (!surface) return missingSurface(context);
    return editSurface(
        *surface, std::move(context), kDriverStep,
        [&](const ChainLock& lock) -> std::optional<Outcome> {
            requireItem(lock, face1, 1);
            requireItem(lock, face2, 1);
            return std::nullopt;
        },
        [&](tsplines_SurfManip op, const ChainLock&) {
            // The cast requires `Plane` to have the same layout as the library's plane; a change
            // to its fields must keep that. `zeroPlane` has static storage, so the pointer stays
            // valid for the call.
            const auto* p = reinterpret_cast<const tsplines_Plane*>(plane ? plane : &zeroPlane);
            return reflectionCode(tsplines_FnSymmetry_discoverAxial_FaceFacePair(op, face1, face2, p),
                                  reflection);
        });
}

Outcome FnSymmetry::discoverAxial_Triplets(Surface* surface, std::uint32_t face1, std::uint32_t face2,
                                           std::uint32_t edge1, std::uint32_t edge2, std::uint32_t vertex1,
                                           std::uint32_t vertex2, ManipContext context, int* reflection,
                                           const Plane* plane) {
    if (reflection) *reflection = -1;
    if (!surface) return missingSurface(context);
    return editSurface(
        *surface, std::move(context), kDriverStep,
        [&](const ChainLock& lock) -> std::optional<Outcome> {
            // Faces, edges and vertices are checked in this order under kinds 1, 0 and 3. The
            // first one missing ends the call with 14, before the library sees any index.
            requireItem(lock, face1, 1);
            requireItem(lock, face2, 1);
            requireItem(lock, edge1, 0);
            requireItem(lock, edge2, 0);
            requireItem(lock, vertex1, 3);
            requireItem(lock, vertex2, 3);
            return std::nullopt;
        },
        [&](tsplines_SurfManip op, const ChainLock&) {
            const auto* p = reinterpret_cast<const tsplines_Plane*>(plane ? plane : &zeroPlane);
            return reflectionCode(tsplines_FnSymmetry_discoverAxial_Triplets(op, face1, face2, edge1, edge2,
                                                                             vertex1, vertex2, p),
                                  reflection);
        });
}

Outcome FnSymmetry::reflectAxial(Surface* surface, const Plane* plane, bool weld, double tolerance,
                                 ManipContext context, int* reflection) {
    if (reflection) *reflection = -1;
    if (!surface) return missingSurface(context);
    return editSurface(
        *surface, std::move(context), kDriverStep,
        [&](const ChainLock&) -> std::optional<Outcome> {
            // Unlike the discoveries, this needs a real plane, and the step below uses the pointer
            // without another null test. The comparison with 0 is exact, so a very short normal
            // passes.
            if (!plane || (plane->normal.x == 0 && plane->normal.y == 0 && plane->normal.z == 0))
                throw Outcome(Code::kBadInput);
            return std::nullopt;
        },
        [&](tsplines_SurfManip op, const ChainLock&) {
            const auto* p = reinterpret_cast<const tsplines_Plane*>(plane);
            return reflectionCode(tsplines_FnSymmetry_reflectAxial(op, p, weld, tolerance), reflection);
        });
}

Outcome FnSymmetry::isolate(TopoItemSpan items, std::uint32_t reflection, ManipContext context) {
    return editGroups(
        items, std::move(context), kDriverStep, {0, 1, 3},
        [&](tsplines_SurfManip op, const ChainLock& lock, TopoItemGroups::Cursor group) {
            // Tested per group, because the groups can lie on different surfaces with different
            // numbers of reflections.
            if (reflection >= tsplines_CFnSymmetry_reflectionCount(lock.surface()))
                throw Outcome(Code::kBadInput);
            // The library isolates one kind per call, so a mixed group is split first. Only kinds
            // 0, 1 and 3 are admitted above, which is why whatever is neither edge nor face goes
            // to the vertices.
            std::vector<std::uint32_t> edges, faces, vertices;
            const auto end = TopoItemGroups::nextGroup(group);
            for (auto c = group; c.position < end.position; ++c.position) {
                const TopoItem& item = c.item();
                (item.kind == 0 ? edges : item.kind == 1 ? faces : vertices).push_back(item.index);
            }
            auto count = [](const std::vector<std::uint32_t>& v) {
                return static_cast<std::uint32_t>(v.size());
            };
            // A kind without items is skipped, so no call gets an empty list.
            if (!edges.empty()) tsplines_FnSymmetry_isolate_Edges(op, reflection, edges.data(), count(edges));
            if (!faces.empty()) tsplines_FnSymmetry_isolate_Faces(op, reflection, faces.data(), count(faces));
            if (!vertices.empty())
                tsplines_FnSymmetry_isolate_Verts(op, reflection, vertices.data(), count(vertices));
            return std::uint8_t{1};
        });
}

bool CFnSymmetry::isIsolated(const ChainLock& lock, std::uint32_t reflection, std::uint32_t index,
                             std::uint32_t kind) {
    // Kind 4 can be queried here although `isolate` does not take it. The surface is tested before
    // the lookups that need it, and false also covers an unknown kind or a missing item.
    const bool accepted = kind == 0 || kind == 1 || kind == 3 || kind == 4;
    return accepted && lock.surface() && lock.exists(index, kind) &&
           tsplines_CFnSymmetry_isIsolated(lock.surface(), reflection, index, kind);
}

Outcome CFnSelect::selectRing(Container<TopoItem>& items) {
    if (tsplines_Container_size(items.get()) == 0) return Outcome(Code::kNothingYet);
    try {
        // `items` is both input and output. The groups read from this copy, so the container can
        // be refilled at the end.
        const std::vector<TopoItem> input = items.vector();
        std::vector<TopoItem> output;
        const Container<TopoItem> found(output);
        const TopoItemGroups groups(input.data(), input.size(), true);
        for (auto group = groups.begin(); !group.atEnd(); group = TopoItemGroups::nextLiveGroup(group)) {
            const ChainLock lock(group.item().instance);
            if (!lock.surface()) throw Outcome(Code::kSurfaceGone);
            lock.validateItems(group, 0);
            const Container<std::uint32_t> indices(indexContainerOfKind0(group));
            const Outcome ring(tsplines_CFnSelect_selectRing(lock.surface(), indices.get(), found.get()));
            if (!ring.isSuccess()) throw ring;
        }
        // Reached only when every group succeeded; on a failure the caller's selection is still
        // the one passed in.
        tsplines_Container_clear(items.get());
        for (const TopoItem& item : output) tsplines_Container_add(items.get(), &item);
        return Outcome(Code::kDone);
    } catch (const Outcome& thrown) {
        return thrown;
    }
}

Outcome fitPlaneToPoints(const std::vector<Point3>& points, Plane& plane) {
    try {
        // Thrown rather than returned, so that the handler below resets the plane for an empty
        // list too.
        if (points.empty()) throw Outcome(Code::kNothingYet);
        // The points are passed as an array of the library's type, so a difference in size would
        // shift every point after the first.
        static_assert(sizeof(Point3) == sizeof(tsplines_Point));
        const Outcome fitted(tsplines_fitPlaneToPoints(reinterpret_cast<const tsplines_Point*>(points.data()),
                                                       points.size(),
                                                       reinterpret_cast<tsplines_Plane*>(&plane)));
        if (!fitted.isSuccess()) throw fitted;
        return fitted;
    } catch (const Outcome& thrown) {
        // Overwrites anything the library may have written before it failed.
        plane = zeroPlane;
        return thrown;
    }
}

Plane Plane::fromFrame(const Point3& origin, const Point3& axis1, const Point3& axis2) {
    Plane p;
    p.origin = origin;
    // Turns a weighted origin into a plain one: (2, 4, 6, 2) becomes (1, 2, 3, 1). With weight 0
    // there is nothing to divide by, so the coordinates are kept and only the weight becomes 1
    // below.
    if (origin.w != 0) p.origin = {origin.x / origin.w, origin.y / origin.w, origin.z / origin.w, 1};
    p.origin.w = 1;
    p.u = axis1.normalized();
    p.v = axis2.normalized();
    // Works on the plane's own fields, so both axes must be set first.
    p.orthonormalize();
    return p;
}

// A lock without a surface answers false, so false alone does not prove that a valid surface is
// there.
bool ChainLock::hasInvalidSurface() const { return surface() && !tsplines_FnVerify_isValid(surface()); }

}  // namespace tspline
