/*
 * Turns faces into triangles and quads, and edges into polylines, through a library mesher. Both
 * entry points empty their output, check the parameters, and hand a callback to one shared loop.
 * For each group the loop locks the surface, validates the items, refreshes the extraction and
 * creates a mesher, in that order. The callback then collects the results into the caller's
 * containers.
 */
#include "platform/tspline/meshing.h"

namespace tspline {

namespace {

/// The checks that both meshings share, and the owned mesh object of a group's surface.
Outcome checkParameters(TopoItemSpan items, std::uint32_t level, double tolerance) {
    // The order decides which code wins: no items with a level of 70 gives 23, not 21.
    if (items.count == 0) return Outcome(Code::kNothingYet);
    if (level > 64) return Outcome(std::uint8_t{21});
    // A tolerance of exactly 0 passes; only positive values below the library's limit are refused.
    if (tolerance > 0 && tolerance < tsplines_get_CURVATURE_TOL()) return Outcome(std::uint8_t{22});
    return Outcome(Code::kDone);
}

struct MeshObject {
    MeshObject(const ChainLock& lock, std::uint32_t level, double tolerance)
        : handle(tsplines_createFnMesh(lock.surface(), level, tolerance)) {}
    MeshObject(const MeshObject&) = delete;
    ~MeshObject() {
        if (handle) tsplines_destroyFnMesh(handle);
    }
    tsplines_FnMesh handle;
};

/// Runs `work(lock, group, mesher)` on each group of the items, checked against `kind`.
template <class Work>
Outcome eachGroup(TopoItemSpan items, std::uint32_t kind, std::uint32_t level, double tolerance,
                  Work&& work) {
    try {
        const TopoItemGroups groups(items.items, items.count, true);
        for (auto group = groups.begin(); !group.atEnd(); group = TopoItemGroups::nextLiveGroup(group)) {
            const ChainLock lock(group.item().instance);
            // Throws 74 when the surface is gone, so the calls below do not receive a null
            // surface.
            lock.validateItems(group, kind);
            if (!tsplines_CFnExtract_updateExtraction(lock.surface(), 0)) throw Outcome(Code::kFailed);
            // Declared after the lock, so it is destroyed first and the mesher never outlives the
            // lock on its surface.
            const MeshObject mesher(lock, level, tolerance);
            if (!mesher.handle) throw Outcome(Code::kFailed);
            work(group, mesher.handle);
        }
        return Outcome(Code::kDone);
    } catch (const Outcome& thrown) {
        // Results that earlier groups added stay in the caller's containers when a later group
        // fails.
        return thrown;
    }
}

}  // namespace

namespace FnMesh {

Outcome getMesh(TopoItemSpan items, MeshData& mesh, std::uint32_t level, double tolerance, bool normals,
                bool values, bool parameters) {
    mesh = MeshData();
    if (const Outcome checked = checkParameters(items, level, tolerance); checked.code != 1) return checked;
    (void)parameters;  // the library fills none
    return eachGroup(items, 1, level, tolerance, [&](TopoItemGroups::Cursor group, tsplines_FnMesh mesher) {
        const auto end = TopoItemGroups::nextGroup(group);
        for (auto c = group; c.position < end.position; ++c.position) {
            std::vector<tsplines_Vec3> positions;
            std::vector<std::uint32_t> triangles, quads;
            // Positions are collected per face and appended below, while normals and values go
            // straight to the mesh's own vectors.
            const Container<tsplines_Vec3> p(positions), n(mesh.normals);
            const Container<std::uint32_t> t(triangles), q(quads);
            const Container<double> a(mesh.firstValues), b(mesh.secondValues);
            // Must be read before this face's positions are appended. If the faces so far gave 9
            // positions, the next face gets base 9, and its indices are stored below without a
            // further shift.
            const auto base = static_cast<std::uint32_t>(mesh.positions.size());
            if (!tsplines_FnMesh_getMesh_FaceI(mesher, c.item().index, base, p.get(), t.get(), q.get(),
                                               normals ? n.get() : nullptr, values ? a.get() : nullptr,
                                               values ? b.get() : nullptr, nullptr))
                throw Outcome(Code::kFailed);
            mesh.positions.insert(mesh.positions.end(), positions.begin(), positions.end());
            // Adding to `k` instead of subtracting from the size keeps an empty list from wrapping
            // around. Seven indices give two triangles, and the odd one is dropped.
            for (std::size_t k = 0; k + 2 < triangles.size(); k += 3)
                mesh.polygons.push_back({triangles[k], triangles[k + 1], triangles[k + 2]});
            for (std::size_t k = 0; k + 3 < quads.size(); k += 4)
                mesh.polygons.push_back({quads[k], quads[k + 1], quads[k + 2], quads[k + 3]});
        }
    });
}

Outcome getEdgeTessellation(TopoItemSpan items, std::vector<std::vector<tsplines_Vec3>>& polylines,
                            std::uint32_t level, double tolerance) {
    polylines.clear();
    if (const Outcome checked = checkParameters(items, level, tolerance); checked.code != 1) return checked;
    return eachGroup(items, 0, level, tolerance, [&](TopoItemGroups::Cursor group, tsplines_FnMesh mesher) {
        const Container<std::uint32_t> edges(indexContainerOfKind0(group));
        std::vector<tsplines_Vec3> points;
        std::vector<std::uint32_t> counts;
        const Container<tsplines_Vec3> p(points);
        const Container<std::uint32_t> n(counts);
        const tsplines_Code code = tsplines_FnMesh_getEdgeTessellation(mesher, edges.get(), p.get(), n.get());
        if (!tsplines_Outcome_isSuccess(code)) throw Outcome(code);
        std::size_t at = 0;
        // The points of all edges lie in one list, cut up by the counts: counts 3 and 2 give the
        // ranges 0 to 3 and 3 to 5, ends excluded.
        for (const std::uint32_t count : counts) {
            polylines.emplace_back(points.begin() + static_cast<std::ptrdiff_t>(at),
                                   points.begin() + static_cast<std::ptrdiff_t>(at + count));
            at += count;
        }
    });
}

}  // namespace FnMesh

}  // namespace tspline
