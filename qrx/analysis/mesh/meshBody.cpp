/*
 * Ties each mesh body to its context through a link that is looked up anew on every access, so the
 * mesh reads as null once the context is gone. Queries pass that mesh, or the body itself,
 * straight to the mesh utilities. The document body adds a surface fitter, which is deleted
 * together with the mesh but merely forgotten when the body's data is restored.
 */
#include "qrx/analysis/mesh/meshBody.h"

#include <utility>

#include "qrx/analysis/mesh/meshUtil.h"
#include "qrx/analysis/mesh/surfaceFromMesh.h"

PSC::CONTEXT* HXTxPolysculptBody::GetContext() const {
    const HXTxPolysculptContext* context = context_.Get();
    return context ? context->GetMeshContext() : nullptr;
}

PSC::MESH* HXTxPolysculptBody::GetMesh() const {
    // A body that was given no context still shows its mesh; only a context that was set and has
    // died hides it. The qualified call keeps overrides of `GetContext` out of this test.
    return context_.IsSet() && !HXTxPolysculptBody::GetContext() ? nullptr : mesh_;
}

void HXTxPolysculptBody::ResetHXTMeshContext(HXTxPolysculptContext* context) {
    // This must come before the link changes: a mesh of a dead context becomes null here, while
    // the new link would make the stale pointer look alive.
    mesh_ = GetMesh();
    context_ = context;
}

void HXTxPolysculptBody::DeleteMesh() {
    // The exchange empties the field, so the destructor passes null after an earlier
    // `InvalidateMesh`.
    QRxMeshUtil::DeleteMesh(GetContext(), std::exchange(mesh_, nullptr));
}

bool HXTxPolysculptBody::CopyInitializeMesh(PSC::MESH* source) {
    return !mesh_ && QRxMeshUtil::CopyMesh(GetContext(), source, mesh_);
}

void HXTxPolysculptBody::InitializeMesh(const ObeVector<float>& vertices,
                                        const ObeVector<std::uint32_t>& indices) {
    if (!mesh_) QRxMeshUtil::CreateMesh(GetContext(), vertices, indices, mesh_);
}

BBox HXTxPolysculptBody::GetBoundingBox() const {
    GqGePoint3d low, high;
    QRxMeshUtil::GetBoundingBoxMinMaxPoint(GetMesh(), low, high);
    return BBox().extend(low).extend(high);
}

bool HXTxPolysculptBody::GetClosestPoint(const GqGePoint3d& point, GqGePoint3d& closest,
                                         GqGeVector3d& normal) const {
    return QRxMeshUtil::GetClosestPoint(GetMesh(), point, closest, normal);
}

std::uint64_t HXTxPolysculptBody::GetTriangleCount() const {
    return QRxMeshUtil::GetTriangleCount(GetMesh());
}

std::uint64_t HXTxPolysculptBody::GetVertexCount() const { return QRxMeshUtil::GetVertexCount(GetMesh()); }

std::uint64_t HXTxPolysculptBody::GetFacetVertexIndex(std::uint64_t facet, std::uint64_t corner) const {
    unsigned ids[3];
    // The range check stops a large index from wrapping: with a 32-bit `unsigned`, facet
    // 4294967296 would turn into facet 0.
    return corner < 3 && std::in_range<unsigned>(facet) && QRxMeshUtil::GetVertexOfTriangle(this, facet, ids)
               ? ids[corner]
               : kNoVertex;
}

KwMeshDataModel::vec3 HXTxPolysculptBody::GetVertex(std::uint64_t vertex) const {
    KwMeshDataModel::vec3 position;
    if (std::in_range<unsigned>(vertex)) HXTxMeshUtil::GetVertexByVertexId(GetMesh(), vertex, position);
    return position;
}

bool HXTxPolysculptBody::GetTriangulatedVertex(std::uint32_t triangle,
                                               ObeVector<KwMeshDataModel::vec3>& corners) const {
    return QRxMeshUtil::GetTriangleVertex(GetMesh(), static_cast<int>(triangle), corners);
}

bool HXTxPolysculptBody::GetTriangulatedVertices(const ObeVector<std::uint32_t>& triangles,
                                                 ObeVector<KwMeshDataModel::vec3>& corners) const {
    return QRxMeshUtil::GetVertices(this, triangles, corners);
}

void QRxPolysculptBody::ValidateData() {
    // Undo may have put older pointers back into both fields, so they are dropped without a
    // delete, which could free an object twice.
    ForgetMesh();
    fitter_ = nullptr;
}

void QRxPolysculptBody::InvalidateMesh() {
    HXTxPolysculptBody::InvalidateMesh();
    DeleteSurface();
}

QRxSurfaceFromMesh* QRxPolysculptBody::GetSurfaceFromMesh() {
    if (!fitter_) fitter_ = new QRxSurfaceFromMesh(this);
    return fitter_;
}

void QRxPolysculptBody::DeleteSurface() { delete std::exchange(fitter_, nullptr); }
