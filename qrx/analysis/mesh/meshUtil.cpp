/*
 * Offers the mesh library's operations to callers that use the platform's vectors, points and
 * matrices. Methods that take a mesh convert the arguments, call the library's counterpart and
 * convert the result back. Methods that take mesh data or plain vectors first build a temporary
 * mesh in a context of their own, compute on it and copy the result out before that context ends.
 * Failure is mostly reported as false, and many getters collect into locals first so that the
 * caller's values change only on success.
 */
#include "qrx/analysis/mesh/meshUtil.h"

#include <utility>

#include "platform/vek/api/builder.h"
#include "qrx/analysis/mesh/detail/meshArguments.h"
#include "qrx/analysis/mesh/meshBody.h"
#include "qrx/queries/tolerances.h"
#include "qrx/session/conversions.h"
#include "qrx/session/deletion.h"

namespace Hxt = HXTxMeshUtil;
using namespace qrx::detail;

namespace {

// Lets the library read a mesh supplied by a class derived from QRxINDEX_MESH_INTERFACE by passing
// each question on to it. The owner holds the adapter, so the reference back stays valid as long
// as the adapter exists.
class IndexMeshAdapter final : public Hxt::HXTxINDEX_MESH_INTERFACE {
public:
    explicit IndexMeshAdapter(const QRxMeshUtil::QRxINDEX_MESH_INTERFACE& owner) : owner_(owner) {}

private:
    std::size_t vertex_count() const override { return owner_.vertex_count(); }
    PSC::INDEX_MESH_VERTEX vertex(std::size_t index) const override { return owner_.vertex(index); }
    std::size_t triangle_count() const override { return owner_.triangle_count(); }
    std::array<std::uint32_t, 3> triangle(std::size_t index) const override { return owner_.triangle(index); }

    const QRxMeshUtil::QRxINDEX_MESH_INTERFACE& owner_;
};

/// A context for one computation.
class Workbench {
public:
    // Nothing rolls back to an earlier state in so short a life, so no history is kept.
    Workbench() { owner_.EnableHistory(false); }

    // Borrowed from `owner_`: results have to be copied out while the Workbench still exists.
    PSC::CONTEXT* context() const { return owner_.GetMeshContext(); }

    /// Null where the data is no mesh.
    PSC::MESH* Add(const ObeVector<float>& vertices, const QRxMeshUtil::Indices& indices) const {
        PSC::MESH* mesh = nullptr;
        QRxMeshUtil::CreateMesh(context(), vertices, indices, mesh);
        return mesh;
    }

    PSC::MESH* Add(const QRxMeshData& data, const GqGeMatrix3d& place) const {
        PSC::MESH* mesh = Add(data.GetVertices(), data.GetTriangleIndices());
        // A failed transformation gives null just as a failed creation does, so callers have a
        // single test for both. The mesh itself is changed, and no second one is made.
        return QRxMeshUtil::TransformMesh(place, context(), mesh) ? mesh : nullptr;
    }

private:
    HXTxPolysculptContext owner_;
};

/// A null mesh leaves `data` empty.
void Store(PSC::MESH* mesh, QRxMeshData& data) {
    // Starting from new vectors means that reading nothing empties the mesh in `data` instead of
    // keeping the former one. Its seeds, closest point and tolerance are not touched.
    std::vector<float> vertices;
    std::vector<unsigned int> indices;
    Hxt::GetMeshData(mesh, vertices, indices);
    data.SetMeshData(vertices, indices);
}

}  // namespace

// Only the reference to this object is stored here. The adapter must not ask it anything yet,
// because the derived class that answers is not constructed at this point.
QRxMeshUtil::QRxINDEX_MESH_INTERFACE::QRxINDEX_MESH_INTERFACE()
    : adapter_(std::make_unique<IndexMeshAdapter>(*this)) {}
QRxMeshUtil::QRxINDEX_MESH_INTERFACE::~QRxINDEX_MESH_INTERFACE() = default;

bool QRxMeshUtil::CreateMeshContext(PSC::CONTEXT*& context) { return Hxt::CreateMeshContext(context); }
bool QRxMeshUtil::DeleteMeshContext(PSC::CONTEXT* context) { return Hxt::DeleteMeshContext(context); }

bool QRxMeshUtil::DeleteMeshContext(QRxPolysculptContext* context) {
    // The wrapper's pointer is cleared as the context is deleted, so the wrapper is not left with
    // a dangling one. A null wrapper gives false.
    return context && Hxt::DeleteMeshContext(std::exchange(context->context_, nullptr));
}

bool QRxMeshUtil::CreateMesh(PSC::CONTEXT* context, const ObeVector<float>& vertices, const Indices& indices,
                             PSC::MESH*& mesh) {
    return Hxt::CreateMesh(context, standard(vertices), standard(indices), mesh);
}

bool QRxMeshUtil::CopyMesh(PSC::CONTEXT* context, PSC::MESH* source, PSC::MESH*& copy) {
    return Hxt::CopyMesh(context, source, copy);
}
bool QRxMeshUtil::DeleteMesh(PSC::CONTEXT* context, PSC::MESH* mesh) {
    return Hxt::DeleteMesh(context, mesh);
}
bool QRxMeshUtil::DeleteMesh(QRxPolysculptContext* context, PSC::MESH* mesh) {
    return Hxt::DeleteMesh(context_of(context), mesh);
}
bool QRxMeshUtil::EnableHistory(PSC::CONTEXT* context, bool enable) {
    return Hxt::EnableHistory(context, enable);
}
bool QRxMeshUtil::IsHistoryEnabled(PSC::CONTEXT* context) { return Hxt::IsHistoryEnabled(context); }
bool QRxMeshUtil::GetCurrentHistoryNode(PSC::CONTEXT* context, PSC::HISTORY_NODE*& node) {
    return Hxt::GetCurrentHistoryNode(context, node);
}
bool QRxMeshUtil::GetCurrentHistoryNode(PSC::CONTEXT* context, PSC::HISTORY_NODE& node) {
    return Hxt::GetCurrentHistoryNode(context, node);
}
bool QRxMeshUtil::IsHistoryNodeAlive(const PSC::HISTORY_NODE& node) { return Hxt::IsHistoryNodeAlive(node); }
bool QRxMeshUtil::MoveToHistoryNode(PSC::CONTEXT* context, const PSC::HISTORY_NODE& node) {
    return Hxt::MoveToHistoryNode(context, node);
}
void QRxMeshUtil::EnableHXTJournal(bool changes, bool rolls) { Hxt::EnableHXTJournal(changes, rolls); }

double QRxMeshUtil::GetArea(PSC::MESH* mesh) { return Hxt::GetArea(mesh); }
double QRxMeshUtil::GetVolume(PSC::MESH* mesh) { return Hxt::GetVolume(mesh); }
unsigned QRxMeshUtil::GetNumComponents(PSC::MESH* mesh) { return Hxt::GetNumComponents(mesh); }
std::uint32_t QRxMeshUtil::GetTriangleCount(PSC::MESH* mesh) { return Hxt::GetTriangleCount(mesh); }
std::uint32_t QRxMeshUtil::GetVertexCount(PSC::MESH* mesh) { return Hxt::GetVertexCount(mesh); }
GqGePoint3d QRxMeshUtil::GetCentreOfGravity(PSC::MESH* mesh) { return widen(Hxt::GetCentreOfGravity(mesh)); }

// `position` is written only when the vertex was found; a caller that ignores the result keeps its
// old value.
bool QRxMeshUtil::GetVertex(PSC::MESH* mesh, int vertex, GqGePoint3d& position) {
    vec3 found;
    if (!Hxt::GetVertex(mesh, vertex, found)) return false;
    position = widen(found);
    return true;
}

bool QRxMeshUtil::GetVertexByVertexId(const QRxPolysculptBody* body, unsigned vertex, GqGePoint3d& position) {
    return GetVertex(mesh_of(body), static_cast<int>(vertex), position);
}

bool QRxMeshUtil::GetVertexOfTriangle(const HXTxPolysculptBody* body, unsigned triangle,
                                      unsigned vertices[3]) {
    return Hxt::GetVertexOfTriangle(mesh_of(body), triangle, vertices);
}

void QRxMeshUtil::GetNormal(const HXTxPolysculptBody* body, const unsigned& triangle, GqGeVector3d& normal) {
    GetNormal(mesh_of(body), triangle, normal);
}

void QRxMeshUtil::GetNormal(PSC::MESH* mesh, const unsigned& triangle, GqGeVector3d& normal) {
    // A failed lookup is not reported: `normal` just keeps its value, so a caller that must notice
    // sets it beforehand to something no normal can be, such as the zero vector.
    if (vec3 found; Hxt::GetNormal(mesh, triangle, found)) normal = widen<GqGeVector3d>(found);
}

bool QRxMeshUtil::GetClosestPoint(PSC::MESH* mesh, const GqGePoint3d& point, GqGePoint3d& closest,
                                  GqGeVector3d& normal) {
    // The library works with its own vector type, so the point is narrowed on the way in and both
    // results are widened on the way out. `closest` and `normal` are set together or not at all.
    vec3 foot, direction;
    if (!Hxt::GetClosestPoint(mesh, narrow(point), foot, direction)) return false;
    closest = widen(foot);
    normal = widen<GqGeVector3d>(direction);
    return true;
}

// Both corners are fetched before either output is written, so a failure can't leave a new `low`
// beside an old `high`.
bool QRxMeshUtil::GetBoundingBoxMinMaxPoint(PSC::MESH* mesh, GqGePoint3d& low, GqGePoint3d& high) {
    vec3 corners[2];
    if (!Hxt::GetBoundingBoxMinMaxPoint(mesh, corners[0], corners[1])) return false;
    low = widen(corners[0]);
    high = widen(corners[1]);
    return true;
}

bool QRxMeshUtil::GetTriangleVertex(PSC::MESH* mesh, int triangle, ObeVector<vec3>& corners) {
    // fetch_into gives the lambda a container of the kind that the library fills, carries the
    // contents over to `corners` and returns the lambda's result.
    return fetch_into(corners, [&](auto& found) { return Hxt::GetTriangleVertex(mesh, triangle, found); });
}

bool QRxMeshUtil::GetVertices(const HXTxPolysculptBody* body, const Indices& triangles,
                              ObeVector<vec3>& corners) {
    return fetch_into(
        corners, [&](auto& found) { return Hxt::GetVertices(mesh_of(body), standard(triangles), found); });
}

bool QRxMeshUtil::GetMeshData(PSC::MESH* mesh, std::vector<float>& vertices,
                              std::vector<unsigned int>& indices) {
    // The test comes before the clearing, so a null mesh leaves the caller's vectors as they were.
    // After it, the old contents are gone even if the library then fails.
    if (!mesh) return false;
    vertices.clear();
    indices.clear();
    return Hxt::GetMeshData(mesh, vertices, indices);
}

bool QRxMeshUtil::GetMeshData(PSC::MESH* mesh, ObeVector<float>& vertices, Indices& indices) {
    if (!mesh) return false;
    std::vector<float> coordinates;
    std::vector<unsigned int> corners;
    const bool found = GetMeshData(mesh, coordinates, corners);
    // The outputs are assigned whatever `found` says, so after a failure on a mesh that is not
    // null they hold only what was read, not their former contents.
    vertices.assign(coordinates.begin(), coordinates.end());
    indices.assign(corners.begin(), corners.end());
    return found;
}

bool QRxMeshUtil::GetMeshData(PSC::MESH* mesh, ObeVector<vec3>& vertices, Indices& indices) {
    if (!mesh) return false;
    ObeVector<float> coordinates;
    const bool found = GetMeshData(mesh, coordinates, indices);
    vertices.clear();
    // Each step takes the x, y and z of one vertex, so 12 floats give 4 vertices. The loop relies
    // on the number of floats being a multiple of 3. The indices need no change, since they
    // already count vertices and not floats.
    for (std::size_t i = 0; i < coordinates.size(); i += 3)
        vertices.push_back({coordinates[i], coordinates[i + 1], coordinates[i + 2]});
    return found;
}

bool QRxMeshUtil::GetMeshData(PSC::MESH* mesh, const Indices& triangles, std::vector<float>& vertices,
                              std::vector<unsigned int>& indices) {
    return Hxt::GetMeshData(mesh, standard(triangles), vertices, indices);
}

bool QRxMeshUtil::GetMeshData(PSC::MESH* mesh, const Indices& triangles, QRxMeshData& data) {
    std::vector<float> vertices;
    std::vector<unsigned int> indices;
    // `data` is replaced only after a successful read, and then only its vertices and indices.
    // Seeds set before still count triangles of the earlier mesh.
    if (!GetMeshData(mesh, triangles, vertices, indices)) return false;
    data.SetMeshData(vertices, indices);
    return true;
}

bool QRxMeshUtil::GetMeshData(const QRxPolysculptBody* body, const Indices& triangles, QRxMeshData& data) {
    return GetMeshData(mesh_of(body), triangles, data);
}

bool QRxMeshUtil::AddTriangleAttribute(PSC::CONTEXT* context, PSC::MESH* mesh, const char* name,
                                       const std::vector<unsigned int>& values) {
    return Hxt::AddTriangleAttribute(context, mesh, name, values);
}

bool QRxMeshUtil::AddTriangleAttribute(PSC::CONTEXT* context, PSC::MESH* mesh, const char* name,
                                       const Indices& values, unsigned defaultValue) {
    return Hxt::AddTriangleAttribute(context, mesh, name, standard(values), defaultValue);
}

bool QRxMeshUtil::AddVertexAttribute(PSC::CONTEXT* context, PSC::MESH* mesh, const char* name,
                                     const std::vector<vec2>& values) {
    return Hxt::AddVertexAttribute(context, mesh, name, values);
}

bool QRxMeshUtil::AddVertexAttribute(PSC::CONTEXT* context, PSC::MESH* mesh, const char* name,
                                     const std::vector<vec3>& values) {
    return Hxt::AddVertexAttribute(context, mesh, name, values);
}

bool QRxMeshUtil::GetTriangleAttributes(PSC::MESH* mesh, const char* name, std::vector<unsigned int>& values,
                                        unsigned& defaultValue) {
    return Hxt::GetTriangleAttribute(mesh, name, values, defaultValue);
}

// The position in `values` is the triangle's number, so values of 2, 0, 2 searched for 2 give
// triangles 0 and 2, in rising order. No match is still a success with an empty list.
bool QRxMeshUtil::GetTrianglesWithAttributeValue(PSC::MESH* mesh, const char* name, unsigned value,
                                                 Indices& triangles) {
    std::vector<unsigned int> values;
    // Needed only to make the call; the default is not compared with `value`.
    unsigned default_value = 0;
    if (!GetTriangleAttributes(mesh, name, values, default_value)) return false;
    // Cleared only now, so that a missing attribute leaves the caller's list alone.
    triangles.clear();
    for (std::uint32_t triangle = 0; triangle < values.size(); ++triangle) {
        if (values[triangle] == value) triangles.push_back(triangle);
    }
    return true;
}

bool QRxMeshUtil::GetVertexAttribute(PSC::MESH* mesh, const char* name, std::vector<vec2>& values,
                                     GqGeVector2d& defaultValue) {
    vec2 found;
    // The library fills `values` directly, while the default passes through a local because the
    // caller's type differs.
    if (!Hxt::GetVertexAttribute(mesh, name, values, found)) return false;
    defaultValue = {found.x, found.y};
    return true;
}

bool QRxMeshUtil::GetVertexAttribute(PSC::MESH* mesh, const char* name, std::vector<vec3>& values,
                                     GqGeVector3d& defaultValue) {
    vec3 found;
    if (!Hxt::GetVertexAttribute(mesh, name, values, found)) return false;
    defaultValue = widen<GqGeVector3d>(found);
    return true;
}

bool QRxMeshUtil::RemoveTriangleAttribute(PSC::CONTEXT* context, PSC::MESH* mesh, const char* name) {
    return Hxt::RemoveTriangleAttribute(context, mesh, name);
}

bool QRxMeshUtil::RemoveVertexAttribute(PSC::CONTEXT* context, PSC::MESH* mesh, const char* name) {
    return Hxt::RemoveVertexAttribute(context, mesh, name);
}

bool QRxMeshUtil::RepairNormals(QRxPolysculptContext* context, PSC::MESH* mesh) {
    return Hxt::RepairNormals(context_of(context), mesh);
}

bool QRxMeshUtil::ReverseNormals(QRxPolysculptContext* context, PSC::MESH* mesh, PSC::SELECTION* selection) {
    return Hxt::ReverseNormals(context_of(context), mesh, selection);
}

bool QRxMeshUtil::TransformMesh(const GqGeMatrix3d& matrix, PSC::CONTEXT* context, PSC::MESH* mesh) {
    // The library takes single precision, so large or fine entries are rounded: 16777217 becomes
    // 16777216. Rows and columns keep their order.
    float narrowed[4][4];
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column)
            narrowed[row][column] = static_cast<float>(matrix(row, column));
    }
    return Hxt::TransformMesh(narrowed, context, mesh);
}

bool QRxMeshUtil::TransformMesh(const GqGeMatrix3d& matrix, QRxPolysculptContext* context, PSC::MESH* mesh) {
    return TransformMesh(matrix, context_of(context), mesh);
}

// Both meshes are placed by their matrices in one context, so `clash` comes out in the common
// space and not in that of `a` or `b`. The inputs are fully read before `clash` is stored, so it
// may be the same object as one of them. On false it is unchanged.
bool QRxMeshUtil::AnalyzeClash(const QRxMeshData& a, const QRxMeshData& b, const GqGeMatrix3d& placeA,
                               const GqGeMatrix3d& placeB, QRxMeshData& clash) {
    const Workbench bench;
    PSC::MESH* common = nullptr;
    if (!Hxt::AnalyzeClash(bench.Add(a, placeA), bench.Add(b, placeB), bench.context(), common)) return false;
    Store(common, clash);
    return true;
}

// Rewrites the vertices and indices in `data` on success and leaves them alone on failure. The
// closest point and the selection tolerance are not transformed with the mesh.
bool QRxMeshUtil::TransformMesh(const GqGeMatrix3d& matrix, QRxMeshData& data) {
    const Workbench bench;
    PSC::MESH* mesh = bench.Add(data, matrix);
    if (mesh) Store(mesh, data);
    return mesh != nullptr;
}

bool QRxMeshUtil::GetBoundingBoxMinMaxPoint(const QRxMeshData& data, GqGePoint3d& low, GqGePoint3d& high) {
    const Workbench bench;
    // The temporary mesh can go when this returns, because the two corners are copied out by
    // value.
    return GetBoundingBoxMinMaxPoint(bench.Add(data.GetVertices(), data.GetTriangleIndices()), low, high);
}

// The vectors are both input and output. They are read back only if the repair succeeded, so a
// failed repair leaves them as they were.
bool QRxMeshUtil::RepairNormals(ObeVector<float>& vertices, Indices& indices) {
    const Workbench bench;
    PSC::MESH* mesh = bench.Add(vertices, indices);
    return Hxt::RepairNormals(bench.context(), mesh) && GetMeshData(mesh, vertices, indices);
}

// An empty vertex is the sign of failure in both cases below, so callers have to test the result
// before using it.
QRxVERTEX QRxMeshUtil::MakeVertexFromPoint(const GqGePoint3d& point) {
    VERTEX* vertex = nullptr;
    if (!KAPI_BREP::add_vertex(vertex).ok()) return {};
    if (KAPI_BREP::set_position(vertex, qrx::to_kernel(point)).ok()) return xqrx::MakeCurrency(vertex);
    // The vertex already exists in the kernel but has no position; without this it would stay
    // behind with nobody holding it.
    qrx::delete_entity(xqrx::MakeCurrency(vertex));
    return {};
}

// The first value is a hundred times the session's resabs, so a resabs of 1e-6 would give 1e-4. It
// is read at each call and so follows a change of resabs, while the second is fixed.
GqGeTol QRxMeshUtil::get_PointIsOnSurfaceTolerance() { return {100 * qrx::get_resabs(), 1e-12}; }
