#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include "platform/hux/result.h"
#include "platform/obe/allocator.h"
#include "platform/obe/memory.h"
#include "qrx/analysis/faceting/triMesh.h"

/// Collects the triangles of faces into one mesh, and remembers which belong to each face and which nodes run
/// along each edge.
class QRxBodyDLZoduMeshBuilder : public qrx::QrxTriMesh, public ObeSegmented {
public:
    using Indices = ObeVector<std::uint32_t>;
    template <class Handle>
    using IndexTable = std::map<Handle, Indices, std::less<>, ObeAllocator<std::pair<const Handle, Indices>>>;

    /// Facets `face` into the installed mesh manager, which should have this builder as its target.
    HuxResult StartFace(const QRxFACE& face);
    /// Files the triangles since `StartFace` under its face, in place of any earlier ones.
    void FinishFace();
    void Clean();

    QRxFACE GetFace() const { return face_; }
    std::uint32_t GetNumVertices() const { return static_cast<std::uint32_t>(positions_.size()); }
    std::uint32_t GetNumFacets() const { return static_cast<std::uint32_t>(indices_.size() / kCorners); }
    ObeVector<GqGePoint3d>& GetVertexVec() { return positions_; }
    ObeVector<GqGeVector3d>& GetNormalVec() { return normals_; }
    ObeVector<GqGePoint2d>& GetTexCoordVec() { return parameters_; }
    /// Three for each triangle.
    Indices& GetVertexIndicesVec() { return indices_; }
    const IndexTable<QRxFACE>& GetFaceTriangles() const { return faces_; }
    /// Two nodes for each segment, in order along the edge.
    const IndexTable<QRxEDGE>& GetEdgeSegments() const { return edges_; }

    bool SetCounts(std::size_t, std::size_t, std::size_t) override { return true; }
    int AddNode(int index, const GqGePoint3d& position, const GqGeVector3d& normal,
                const GqGePoint2d& uv) override;
    /// Corners beyond the third are dropped.
    void AddNodeUse(int polygon, int corner, int node) override;
    /// Only the first run of an edge counts, and none that descends.
    void AddEdge(const QRxEDGE& edge, int first, int second, int secondLast, int last) override;

private:
    static constexpr int kCorners = 3;

    ObeVector<GqGePoint3d> positions_;
    ObeVector<GqGeVector3d> normals_;
    ObeVector<GqGePoint2d> parameters_;
    Indices indices_;
    QRxFACE face_;
    IndexTable<QRxFACE> faces_;
    IndexTable<QRxEDGE> edges_;
    std::optional<Indices> open_face_;
};
