#pragma once

#include <cstdint>
#include <vector>

#include "platform/gqge/point3d.h"
#include "platform/obe/allocator.h"
#include "platform/obe/object.h"

/// A triangle mesh as a value that can be stored in a document, with the triangles and the point that the
/// user picked on it. Nothing here checks the indices; what takes a mesh does.
class QRxMeshData {
public:
    QRxMeshData() = default;
    explicit QRxMeshData(const ObeStream*) {}
    /// The copy has no auxiliary data; assignment carries it.
    QRxMeshData(const QRxMeshData& other);
    QRxMeshData& operator=(const QRxMeshData&) = default;
    OBE_DECLARE_VALUE_META(QRxMeshData);

    /// x, y and z of each vertex in turn.
    const ObeVector<float>& GetVertices() const { return vertices_; }
    /// Three vertex numbers for each triangle.
    const ObeVector<std::uint32_t>& GetTriangleIndices() const { return indices_; }
    const ObeVector<std::uint32_t>& GetSeedTriangleIndices() const { return seeds_; }
    const GqGePoint3d& GetClosestPoint() const { return closest_point_; }
    double GetSelectionTolerance() const { return selection_tolerance_; }
    ObeAuxData* GetObAuxData() const { return aux_data_.Get(); }

    void SetMeshData(const ObeVector<float>& vertices, const ObeVector<std::uint32_t>& indices);
    void SetMeshData(const std::vector<float>& vertices, const std::vector<unsigned int>& indices);
    /// Takes over the storage of vectors that lie in this value's segment, and copies others.
    void MoveMeshData(ObeVector<float>&& vertices, ObeVector<std::uint32_t>&& indices);
    void SetSeedTriangleIndices(const ObeVector<std::uint32_t>& seeds) { seeds_ = seeds; }
    void SetClosestPoint(const GqGePoint3d& point) { closest_point_ = point; }
    void SetSelectionTolerance(double tolerance) { selection_tolerance_ = tolerance; }
    void SetObAuxData(ObeAuxData* data) { aux_data_.Reset(data); }

    /// Appends the vertices and triangles of `other`, which may be this value.
    void Combine(const QRxMeshData& other);

    bool IsEmpty() const { return vertices_.empty() || indices_.empty(); }
    bool IsNotEmpty() const { return !IsEmpty(); }
    /// The auxiliary data takes no part.
    bool operator==(const QRxMeshData& other) const;
    bool IsEqualTo(const QRxMeshData& other) const { return *this == other; }

    void Save(ObeStream& stream) const;
    void Load(ObeStream& stream);
    HuxResult Clone(QRxMeshData* target, ObeCloneCommander* commander) const;

private:
    ObeAuxDataPtr aux_data_;
    ObeVector<std::uint32_t> indices_;
    ObeVector<float> vertices_;
    ObeVector<std::uint32_t> seeds_;
    GqGePoint3d closest_point_;
    double selection_tolerance_ = 0;
};
