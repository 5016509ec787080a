#pragma once

#include <cstdint>
#include <memory>

#include "qrx/session/handles.h"

class QRxBodyDLZoduMeshBuilder;

/// The tolerances are bounds, and the normal tolerance is in degrees. A 0 sets none, except that a surface
/// tolerance that is not positive stands for a thousandth of the body's diagonal.
class QRxFacetingOptions {
public:
    QRxFacetingOptions(double surfaceTolerance = 0, double normalTolerance = 0, double maxEdgeLength = 0,
                       double gridAspectRatio = 0, std::uint32_t flags = 0) {
        construct(surfaceTolerance, normalTolerance, maxEdgeLength, gridAspectRatio, flags);
    }

    bool operator==(const QRxFacetingOptions&) const = default;

    double SurfaceTolerance;
    double NormalTolerance;
    double MaxEdgeLength;
    double GridAspectRatio;
    /// The refinement's conversion mode.
    std::uint32_t Flags;
    bool LegacySurfaceTolerance;

private:
    void construct(double surfaceTolerance, double normalTolerance, double maxEdgeLength,
                   double gridAspectRatio, std::uint32_t flags);
};

/// Triangles and polylines for display, for one thread at a time. It changes nothing in the model.
///
/// The arrays are the caller's, to free with `CoTaskMemFree`: three doubles for a vertex, normal or point,
/// two for a texture coordinate, and three indices for a triangle. Indices count from 1 unless said
/// otherwise. An output whose pointer is null is skipped, and after a failure all are zero. A bound that is
/// not a finite number, or a face that cannot be faceted, fails the call. An embedding host that asks again
/// for the same unchanged entity gets the last mesh.
class QRxFacetUtility {
public:
    using Count = std::uint32_t;

    static QRxFacetUtility& GetFacetUtility();
    /// The builder that holds the last mesh.
    static QRxBodyDLZoduMeshBuilder* GetMeshBuilder();
    static void DeleteMeshBuilder();

    bool FacetAllSurfaces(const QRxBODY& body, double surfaceTolerance, double normalTolerance,
                          Count* vertexCount, double** vertices, double** normals, Count* triangleCount,
                          Count** indices, double** texture, bool oneBased);
    bool FacetFacesOfBody(const QRxBODY& body, const QRxFacetingOptions& options, Count* vertexCount,
                          Count* triangleCount, double** vertices, double** normals, Count** indices,
                          double** texture = nullptr);
    bool FacetSingleFace(const QRxFACE& face, const QRxFacetingOptions& options, Count* vertexCount,
                         Count* triangleCount, double** vertices, double** normals, Count** indices,
                         double** texture = nullptr);
    /// The vertices come in the order in which the triangles first use them.
    bool FacetSurfaces(const QRxFACE& face, double surfaceTolerance, double normalTolerance,
                       Count* vertexCount, double** vertices, double** normals, Count* triangleCount,
                       Count** indices, double** texture = nullptr);

    /// Two indices for each segment. For the edge of a wire, one for each point, and the first again if it is
    /// closed.
    bool StrokeEdge(const QRxEDGE& edge, double tolerance, Count* pointCount, double** points,
                    Count* indexCount, Count** indices);

    // One polyline for each edge, in no special order. `lengths` gives their numbers of points.
    bool StrokeSingleEdge(const QRxEDGE& edge, const QRxFacetingOptions& options, Count* pointCount,
                          double** points, Count* polylineCount, Count** lengths);
    bool StrokeEdgesOfFace(const QRxFACE& face, const QRxFacetingOptions& options, Count* pointCount,
                           double** points, Count* polylineCount, Count** lengths);
    bool StrokeEdgesOfBody(const QRxBODY& body, const QRxFacetingOptions& options, Count* pointCount,
                           double** points, Count* polylineCount, Count** lengths);

    /// The points of all the polylines, and for each its vertex in the face's mesh.
    bool StrokeFace(const QRxFACE& face, double tolerance, Count* pointCount, double** points,
                    Count* indexCount, Count** indices);
    /// The vertices of the body's mesh, and two indices for each segment of its edges.
    bool StrokeAllEdges(const QRxBODY& body, double tolerance, Count* pointCount, double** points,
                        Count* indexCount, Count** indices);

private:
    class Stamp;

    /// Each leaves the entity's mesh in the builder.
    bool FacetBody(const QRxBODY& body, const QRxFacetingOptions& options);
    bool FacetFace(const QRxFACE& face, const QRxFacetingOptions& options);
    bool Facet(const QRxENTITY& entity, const QRxFacetingOptions& options, int conversionMode);

    static QRxBodyDLZoduMeshBuilder* m_pMeshBuilder;

    /// What the builder holds.
    std::shared_ptr<const Stamp> last_;
    QRxFacetingOptions last_options_;
};
