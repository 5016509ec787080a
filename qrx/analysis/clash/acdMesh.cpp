/*
 * Lets the kernel read a mesh record through an adaptor that holds no copy of it, and lists the
 * feature lines of mesh bodies. The adaptor works out each answer from the record's flat arrays,
 * and the kernel mesh is built over the adaptor. New data is assigned into the existing record, so
 * the reference in the adaptor stays valid.
 */
#include "qrx/analysis/clash/acdMesh.h"

#include "platform/vek/api/clashMesh.h"
#include "qrx/analysis/mesh/meshBody.h"
#include "qrx/analysis/mesh/meshData.h"
#include "qrx/analysis/mesh/surfaceFromMesh.h"
#include "qrx/session/conversions.h"

/// Shows the kernel a mesh record.
class acd_index_mesh final : public index_mesh_interface {
public:
    explicit acd_index_mesh(const QRxMeshData& data) : data_(data) {}

    std::size_t num_vertices() const override { return data_.GetVertices().size() / kAxes; }
    VEK::position vertex_position(std::size_t vertex) const override {
        // Coordinates lie flat, three to a vertex, so vertex 2 starts at element 6. The index is
        // not checked here.
        const float* xyz = &data_.GetVertices()[kAxes * vertex];
        return {xyz[0], xyz[1], xyz[2]};
    }
    std::size_t num_facets() const override { return data_.GetTriangleIndices().size() / kCorners; }
    std::size_t num_facet_vertices(std::size_t) const override { return kCorners; }
    std::size_t facet_vertex_index(std::size_t facet, std::size_t corner) const override {
        return data_.GetTriangleIndices()[kCorners * facet + corner];
    }

private:
    static constexpr std::size_t kAxes = 3;
    static constexpr std::size_t kCorners = 3;

    const QRxMeshData& data_;
};

// The order of the fields matters: the adaptor refers to the record and the mesh to the adaptor,
// so they are built in this order and destroyed in reverse.
QRxAcdMesh::QRxAcdMesh()
    : data_(std::make_unique<QRxMeshData>()),
      adaptor_(std::make_unique<acd_index_mesh>(*data_)),
      mesh_(std::make_unique<AD3_MESH>(adaptor_.get())) {}

QRxAcdMesh::QRxAcdMesh(const QRxAcdMesh& other) : QRxAcdMesh() { *this = other; }

QRxAcdMesh& QRxAcdMesh::operator=(const QRxAcdMesh& other) {
    SetMeshData(*other.data_);
    return *this;
}

QRxAcdMesh::~QRxAcdMesh() = default;

void QRxAcdMesh::SetMeshData(const QRxMeshData& data) { *data_ = data; }

void QRxAcdMesh::GetMeshBodyEdges(QRxPolysculptBody& body, PolylineCallback callback, void* context) {
    constexpr double kSharpAngle = std::numbers::pi / 10;
    const AD3_MESH mesh(body.GetSurfaceFromMesh()->getMeshInterface());
    AD3_MESH::Polylines boundary, sharp;
    mesh.get_boundary_edges(boundary).ignore();
    mesh.get_sharp_edges(kSharpAngle, sharp).ignore();

    ObeVector<GqGePoint3d> points;
    for (const AD3_MESH::Polylines* polylines : {&boundary, &sharp}) {
        for (const auto& polyline : *polylines) {
            // One buffer serves all polylines, so a callback must copy the points it wants to
            // keep.
            points.clear();
            for (const VEK::position& point : polyline) points.push_back(qrx::to_gqge(point));
            callback(context, points);
        }
    }
}
