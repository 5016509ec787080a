/*
 * Turns the patches of a locked surface into polygons and polylines for callers that hold only a
 * number. Creating a mesh pairs the surface's instance with its extraction, builds a Mesher over
 * both and files the three under a new handle. Later calls look the handle up, lock that one
 * object and copy what the Mesher makes into the caller's containers. The table has its own mutex,
 * held just for the lookup, so meshing one object does not block work on another.
 */
#include <map>
#include <memory>
#include <mutex>

#include "platform/tspline/detail/flatAccess.h"
#include "platform/tspline/engine/facets.h"
#include "platform/tspline/flatQueries.h"

using namespace tsengine;

namespace {

constexpr double kCurvatureTolerance = 1e-6;
constexpr double kMinimumGeometrySize = 1e-5;

// Members are destroyed in reverse order, so the mesher goes before the extraction and instance it
// was built from; keep it declared after them.
struct MeshObject {
    std::shared_ptr<const Instance> instance;
    std::shared_ptr<const Extraction> extraction;
    std::unique_ptr<Mesher> mesher;
    std::mutex mutex;
};

struct Meshes {
    std::mutex mutex;
    std::map<tsplines_FnMesh, std::shared_ptr<MeshObject>> table;
    tsplines_FnMesh next = 1;
};
Meshes& meshes() {
    // Allocated once and not deleted, so the table and its mutex remain usable while other statics
    // are being destroyed.
    static Meshes* m = new Meshes;
    return *m;
}

std::shared_ptr<MeshObject> meshOf(tsplines_FnMesh handle) {
    Meshes& m = meshes();
    const std::lock_guard guard(m.mutex);
    const auto it = m.table.find(handle);
    // The copied pointer keeps the object alive for its user even if the handle is destroyed
    // meanwhile.
    return it == m.table.end() ? nullptr : it->second;
}

void add(const tsplines_Container* to, const std::array<double, 3>& p) {
    const tsplines_Vec3 v{p[0], p[1], p[2]};
    tsplines_Container_add(to, &v);
}

}  // namespace

double tsplines_get_CURVATURE_TOL() { return kCurvatureTolerance; }
double tsplines_get_MIN_GEOM_SIZE() { return kMinimumGeometrySize; }

tsplines_FnMesh tsplines_createFnMesh(tsplines_TSplineSurface surface, std::uint32_t level,
                                      double tolerance) {
    auto instance = tsflat::instanceOf(surface);
    // A tolerance of 5e-7 is refused, whereas 0 or -1 passes here and becomes 1e-5 below.
    if (!instance || level > 64 || (tolerance > 0 && tolerance < kCurvatureTolerance)) return 0;
    auto object = std::make_shared<MeshObject>();
    object->instance = std::move(instance);
    object->extraction = object->instance->extraction();
    object->mesher = std::make_unique<Mesher>(object->instance->data().mesh, *object->extraction,
                                              tolerance > 0 ? tolerance : kMinimumGeometrySize);
    Meshes& m = meshes();
    const std::lock_guard guard(m.mutex);
    m.table[m.next] = std::move(object);
    // Handles count up from 1 and are not reused after a destroy, which leaves 0 free to mean
    // failure.
    return m.next++;
}

void tsplines_destroyFnMesh(tsplines_FnMesh mesh) {
    Meshes& m = meshes();
    const std::lock_guard guard(m.mutex);
    m.table.erase(mesh);
}

bool tsplines_FnMesh_getMesh_FaceI(tsplines_FnMesh mesh, std::uint32_t face, std::uint32_t base,
                                   const tsplines_Container* positions, const tsplines_Container* triangles,
                                   const tsplines_Container* quads, const tsplines_Container* normals,
                                   const tsplines_Container* firstValues,
                                   const tsplines_Container* secondValues, const tsplines_Container*) {
    const auto object = meshOf(mesh);
    if (!object) return false;
    const std::lock_guard guard(object->mutex);
    const auto made = object->mesher->face(face);
    if (!made) return false;
    for (std::size_t k = 0; k < made->positions.size(); ++k) {
        add(positions, made->positions[k]);
        if (normals) add(normals, made->normals[k]);
        if (firstValues) tsplines_Container_add(firstValues, &made->curvature1[k]);
        if (secondValues) tsplines_Container_add(secondValues, &made->curvature2[k]);
    }
    for (const auto& t : made->triangles)
        for (const std::uint32_t c : t) {
            // The mesher numbers corners from 0 within the face; with base 100, triangle 0, 1, 2
            // is written as 100, 101, 102, so several faces can share one position list.
            const std::uint32_t index = base + c;
            tsplines_Container_add(triangles, &index);
        }
    for (const auto& q : made->quads)
        for (const std::uint32_t c : q) {
            const std::uint32_t index = base + c;
            tsplines_Container_add(quads, &index);
        }
    return true;
}

tsplines_Code tsplines_FnMesh_getEdgeTessellation(tsplines_FnMesh mesh, const tsplines_Container* edges,
                                                  const tsplines_Container* points,
                                                  const tsplines_Container* counts) {
    const auto object = meshOf(mesh);
    if (!object) return 16;
    const std::lock_guard guard(object->mutex);
    const auto* ids = static_cast<const std::uint32_t*>(tsplines_Container_data(edges));
    const std::size_t n = tsplines_Container_size(edges);
    // All ids are checked before anything is added, so an answer of 14 leaves both containers
    // untouched.
    for (std::size_t k = 0; k < n; ++k)
        if (!object->instance->data().mesh.exists(ids[k], Kind::kEdge)) return 14;
    for (std::size_t k = 0; k < n; ++k) {
        const auto& line = object->mesher->edge(ids[k]);
        if (line.empty()) return 16;
        for (const auto& p : line) add(points, p);
        // Counts let the caller cut up the shared point list: counts 5 and 3 mean the second edge
        // starts at point 5.
        const auto count = static_cast<std::uint32_t>(line.size());
        tsplines_Container_add(counts, &count);
    }
    return 1;
}
