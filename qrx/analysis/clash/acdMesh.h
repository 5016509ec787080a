#pragma once

#include <memory>

#include "platform/gqge/point3d.h"
#include "platform/obe/allocator.h"

class QRxMeshData;
class QRxPolysculptBody;
class acd_index_mesh;

namespace VEK {
class AD3_MESH;
}

/// A copy of a mesh, ready for clash detection.
class QRxAcdMesh {
public:
    using PolylineCallback = void (*)(void* context, const ObeVector<GqGePoint3d>& polyline);

    QRxAcdMesh();
    QRxAcdMesh(const QRxAcdMesh& other);
    /// Like `SetMeshData`, this keeps the addresses that the accessors gave.
    QRxAcdMesh& operator=(const QRxAcdMesh& other);
    ~QRxAcdMesh();

    void SetMeshData(const QRxMeshData& data);
    const QRxMeshData* MeshData() const { return data_.get(); }
    const VEK::AD3_MESH* Mesh() const { return mesh_.get(); }

    /// Reports the body's boundary edges, and then those that are sharper than 18 degrees, one polyline at a
    /// time.
    static void GetMeshBodyEdges(QRxPolysculptBody& body, PolylineCallback callback, void* context);

private:
    std::unique_ptr<QRxMeshData> data_;
    std::unique_ptr<acd_index_mesh> adaptor_;
    std::unique_ptr<VEK::AD3_MESH> mesh_;
};
