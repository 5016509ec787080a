#pragma once

#include <cstdint>

#include "platform/gqge/bBox.h"
#include "platform/gqge/vector3d.h"
#include "platform/obe/allocator.h"
#include "qrx/analysis/mesh/meshContext.h"

class QRxSurfaceFromMesh;

/// Owns one mesh of a context. Once the context is gone, the body has neither.
class HXTxPolysculptBody {
public:
    static constexpr std::uint64_t kNoVertex = ~std::uint64_t{0};

    /// Takes over `mesh`.
    explicit HXTxPolysculptBody(HXTxPolysculptContext* context, PSC::MESH* mesh = nullptr)
        : context_(context), mesh_(mesh) {}
    HXTxPolysculptBody(const HXTxPolysculptBody&) = delete;
    HXTxPolysculptBody& operator=(const HXTxPolysculptBody&) = delete;
    virtual ~HXTxPolysculptBody() { DeleteMesh(); }

    virtual PSC::CONTEXT* GetContext() const;
    /// Deletes the mesh.
    virtual void InvalidateMesh() { DeleteMesh(); }

    PSC::MESH* GetMesh() const;
    /// Does not move the mesh.
    void ResetHXTMeshContext(HXTxPolysculptContext* context);
    /// A flag for the host's own use.
    bool IsDirty() const { return dirty_; }
    void SetDirty(bool dirty) { dirty_ = dirty; }

    /// Both do nothing for a body that has a mesh, or no context.
    bool CopyInitializeMesh(PSC::MESH* source);
    void InitializeMesh(const ObeVector<float>& vertices, const ObeVector<std::uint32_t>& indices);

    BBox GetBoundingBox() const;
    bool GetClosestPoint(const GqGePoint3d& point, GqGePoint3d& closest, GqGeVector3d& normal) const;
    std::uint64_t GetTriangleCount() const;
    std::uint64_t GetVertexCount() const;
    std::uint64_t GetVerticesForFacet(std::uint64_t) const { return 3; }
    /// `kNoVertex` for a facet or corner that is not there.
    std::uint64_t GetFacetVertexIndex(std::uint64_t facet, std::uint64_t corner) const;
    /// The origin for a vertex that is not there.
    KwMeshDataModel::vec3 GetVertex(std::uint64_t vertex) const;
    bool GetTriangulatedVertex(std::uint32_t triangle, ObeVector<KwMeshDataModel::vec3>& corners) const;
    bool GetTriangulatedVertices(const ObeVector<std::uint32_t>& triangles,
                                 ObeVector<KwMeshDataModel::vec3>& corners) const;

protected:
    const QRxMeshContextLink& ContextLink() const { return context_; }
    void ForgetMesh() { mesh_ = nullptr; }

private:
    void DeleteMesh();

    QRxMeshContextLink context_;
    PSC::MESH* mesh_;
    bool dirty_ = false;
};

/// A mesh body of a document. When undo or redo restores its segment it loses its mesh, and the host gives it
/// one again.
class QRxPolysculptBody : public ObeTransactedData, public HXTxPolysculptBody {
public:
    QRxPolysculptBody(QRxPolysculptContext* context, ObeSegment* segment)
        : ObeTransactedData(segment), HXTxPolysculptBody(context) {}
    ~QRxPolysculptBody() override { DeleteSurface(); }

    void InvalidateData() override { InvalidateMesh(); }
    void ValidateData() override;
    /// Deletes the fitter too.
    void InvalidateMesh() override;

    QRxPolysculptContext* GetQRxMeshContext() const { return ContextLink().GetQRx(); }
    /// The body's own fitter, made on first use.
    QRxSurfaceFromMesh* GetSurfaceFromMesh();
    void DeleteSurface();

private:
    /// Owned. Undo can put an older pointer back here, which is why no smart pointer holds it.
    QRxSurfaceFromMesh* fitter_ = nullptr;
};
