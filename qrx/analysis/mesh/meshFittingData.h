#pragma once

#include <cstdint>

#include "platform/gqge/bBox.h"
#include "platform/obe/allocator.h"
#include "platform/obe/object.h"
#include "qrx/session/handles.h"

namespace QRxMesh {
enum MeshFittingType : std::uint32_t { kFittingFace = 0, kFittingEdge = 1, kFittingVertex = 2 };
}

/// The result of a quick fit to a mesh, as a value that can be stored in a document. The entity is neither
/// stored nor cloned, and belongs to whoever calls `DestroyEntity`.
class QRxMeshFittingData {
public:
    using Loops = ObeVector<ObeVector<GqGePoint3d>>;

    QRxMeshFittingData() = default;
    explicit QRxMeshFittingData(const ObeStream*) {}
    /// The copy has no auxiliary data; assignment carries it.
    QRxMeshFittingData(const QRxMeshFittingData& other);
    QRxMeshFittingData& operator=(const QRxMeshFittingData&) = default;
    OBE_DECLARE_VALUE_META(QRxMeshFittingData);

    /// For a face. The number of loops is always that of `loops`. Both forms set the selection tolerance to
    /// 0.
    void SetMeshFittingData(QRxMesh::MeshFittingType type, const ObeVector<std::uint32_t>& triangles,
                            const Loops& loops, std::uint64_t loopCount, const BBox& box,
                            const QRxENTITY& entity);
    void SetMeshFittingData(QRxMesh::MeshFittingType type, const BBox& box, const QRxENTITY& entity);
    void SetSeedTriangleIndices(const ObeVector<std::uint32_t>& seeds) { seeds_ = seeds; }
    void SetClosestPoint(const GqGePoint3d& point) { closest_point_ = point; }
    void SetSelectionTolerance(double tolerance) { selection_tolerance_ = tolerance; }
    void SetObAuxData(ObeAuxData* data) { aux_data_.Reset(data); }

    QRxMesh::MeshFittingType GetFittingGeomType() const { return type_; }
    /// The triangles that lie on the fitted surface.
    const ObeVector<std::uint32_t>& GetTriangleIndices() const { return triangles_; }
    std::uint32_t GetLoopNumber() const { return static_cast<std::uint32_t>(loops_.size()); }
    /// The outlines of those triangles.
    const Loops& GetLoopAsPolyLine() const { return loops_; }
    const BBox& GetBBox() const { return box_; }
    const ObeVector<std::uint32_t>& GetSeedTriangleIndices() const { return seeds_; }
    const GqGePoint3d& GetClosestPoint() const { return closest_point_; }
    double GetSelectionTolerance() const { return selection_tolerance_; }
    const QRxENTITY& GetQRxEntity() const { return entity_; }
    ObeAuxData* GetObAuxData() const { return aux_data_.Get(); }

    void DestroyEntity();

    void Save(ObeStream& stream) const;
    void Load(ObeStream& stream);
    HuxResult Clone(QRxMeshFittingData* target, ObeCloneCommander* commander) const;

private:
    ObeAuxDataPtr aux_data_;
    QRxMesh::MeshFittingType type_ = QRxMesh::kFittingFace;
    ObeVector<std::uint32_t> triangles_;
    Loops loops_;
    BBox box_;
    ObeVector<std::uint32_t> seeds_;
    GqGePoint3d closest_point_;
    double selection_tolerance_ = 0;
    QRxENTITY entity_;
};
