#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/vek/model/indexMesh.h"
#include "qrx/analysis/mesh/meshFittingData.h"

class GqGeSurface;
class QRxPolysculptBody;

namespace VEK {
class KAPI_SURFACE_FROM_MESH;
}

/// Shows the kernel the mesh that a body has at the moment.
class talvern_index_mesh final : public index_mesh_interface {
public:
    explicit talvern_index_mesh(QRxPolysculptBody* body) : body_(body) {}

    std::size_t num_vertices() const override;
    VEK::position vertex_position(std::size_t vertex) const override;
    std::size_t num_facets() const override;
    std::size_t num_facet_vertices(std::size_t facet) const override;
    std::size_t facet_vertex_index(std::size_t facet, std::size_t corner) const override;

private:
    QRxPolysculptBody* body_;
};

/// Fits exact geometry to a mesh body round seed triangles. What `compute` makes lies in the active
/// partition, is bounded to the part of the mesh that it fits, and faces as the first seed does. It answers
/// false, with its output unchanged, where nothing of the asked kind fits.
class QRxSurfaceFromMesh {
public:
    /// Bits. The simplest kind that is allowed and fits is taken.
    enum ESurfaceFitType : std::uint32_t {
        kPlane = 1,
        kCylinder = 2,
        kCone = 4,
        kSphere = 8,
        kTorus = 16,
        kAnySurface = 31
    };

    /// Without a body every computation fails.
    explicit QRxSurfaceFromMesh(QRxPolysculptBody* body);
    /// A copy has the body and the seeds, and a fitter of its own with the first settings.
    QRxSurfaceFromMesh(const QRxSurfaceFromMesh& other);
    QRxSurfaceFromMesh& operator=(const QRxSurfaceFromMesh& other);
    ~QRxSurfaceFromMesh();

    void setSeedFacetIndices(const ObeVector<std::uint32_t>& seeds);
    /// How far the mesh's vertices may lie from the result.
    void setFitTolerance(double tolerance);
    /// The part of the mesh that a fit starts from.
    void setFilter(const GqGePoint3d& centre, double radius);
    /// Also ends a quick fit, and drops its filter.
    void setSurfaceFitType(ESurfaceFitType flags);
    void setQuickFitType(const QRxMesh::MeshFittingType& type);

    /// The triangles that lie on the fitted surface.
    bool compute(ObeVector<std::uint32_t>& facets);
    /// A double-sided sheet.
    bool compute(QRxBODY& sheet);
    bool compute(QRxFACE& face);
    bool compute(QRxEDGE& edge);
    bool compute(QRxVERTEX& vertex);
    /// The edge or vertex at `point` of the fitted sheet.
    bool compute(const GqGePoint3d& point, QRxEDGE& edge);
    bool compute(const GqGePoint3d& point, QRxVERTEX& vertex);

    // Of the last computation:
    bool getSurfaceFacet(ObeVector<std::uint32_t>& facets) const;
    /// The fitter gives no deviations: this empties both lists, and answers whether it had no facets either.
    bool getSurfaceFacetDeviation(double threshold, std::vector<int>& facets,
                                  std::vector<double>& deviations) const;
    /// All bits set without a body.
    std::uint64_t getSurfaceLoopNumber() const;
    /// Appends.
    void getSurfaceLoopAsPolyline(std::uint64_t loop, ObeVector<GqGePoint3d>& points) const;
    /// The caller owns the surface. Null where none was fitted.
    GqGeSurface* makeGeometry(ObeSegment* segment) const;

    /// The body's mesh, for other kernel operations; null without a body.
    index_mesh_interface* getMeshInterface() const { return adapter_.get(); }

private:
    void attach(QRxPolysculptBody* body);
    bool fit();

    std::unique_ptr<VEK::KAPI_SURFACE_FROM_MESH> fitter_;
    std::unique_ptr<talvern_index_mesh> adapter_;
    QRxPolysculptBody* body_ = nullptr;
    ObeVector<std::uint32_t> seeds_;
};
