#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gqge/matrix3d.h"
#include "platform/gqge/tolerance.h"
#include "platform/gqge/vector2d.h"
#include "platform/mesh/meshUtil.h"
#include "platform/obe/ref.h"
#include "qrx/analysis/mesh/meshData.h"
#include "qrx/analysis/mesh/surfaceFromMesh.h"

class GqGePolyline3d;
class HXTxPolysculptBody;
class HXTxPolysculptContext;
class QRxPartition;
class QRxPolysculptContext;

/// The library's operations on meshes. Coordinates are narrowed to floats on their way in. Unless said
/// otherwise, a function answers false, with its outputs unchanged, for a null argument and where the mesh
/// library fails; platform/mesh/meshUtil.h says what each of that library's functions does.
class QRxMeshUtil {
public:
    using vec2 = KwMeshDataModel::vec2;
    using vec3 = KwMeshDataModel::vec3;
    using Indices = ObeVector<std::uint32_t>;

    /// The base of a host's own indexed mesh.
    class QRxINDEX_MESH_INTERFACE {
    public:
        QRxINDEX_MESH_INTERFACE();
        QRxINDEX_MESH_INTERFACE(const QRxINDEX_MESH_INTERFACE&) = delete;
        QRxINDEX_MESH_INTERFACE& operator=(const QRxINDEX_MESH_INTERFACE&) = delete;
        virtual ~QRxINDEX_MESH_INTERFACE();

        virtual std::size_t vertex_count() const = 0;
        virtual PSC::INDEX_MESH_VERTEX vertex(std::size_t index) const = 0;
        virtual std::size_t triangle_count() const = 0;
        virtual std::array<std::uint32_t, 3> triangle(std::size_t index) const = 0;

        /// The mesh as the mesh library's functions take it.
        PSC::INDEX_MESH_INTERFACE& get() { return adapter_->get(); }

    private:
        std::unique_ptr<HXTxMeshUtil::HXTxINDEX_MESH_INTERFACE> adapter_;
    };

    // Contexts, meshes and history.
    static bool CreateMeshContext(PSC::CONTEXT*& context);
    static bool DeleteMeshContext(PSC::CONTEXT* context);
    /// Deletes the mesh library's context, and leaves `context` without one.
    static bool DeleteMeshContext(QRxPolysculptContext* context);
    static bool CreateMesh(PSC::CONTEXT* context, const ObeVector<float>& vertices, const Indices& indices,
                           PSC::MESH*& mesh);
    static bool CopyMesh(PSC::CONTEXT* context, PSC::MESH* source, PSC::MESH*& copy);
    static bool DeleteMesh(PSC::CONTEXT* context, PSC::MESH* mesh);
    static bool DeleteMesh(QRxPolysculptContext* context, PSC::MESH* mesh);
    static bool EnableHistory(PSC::CONTEXT* context, bool enable);
    static bool IsHistoryEnabled(PSC::CONTEXT* context);
    /// The caller releases `node` with `HXTxMeshUtil::DeleteHistoryNode`.
    static bool GetCurrentHistoryNode(PSC::CONTEXT* context, PSC::HISTORY_NODE*& node);
    static bool GetCurrentHistoryNode(PSC::CONTEXT* context, PSC::HISTORY_NODE& node);
    static bool IsHistoryNodeAlive(const PSC::HISTORY_NODE& node);
    static bool MoveToHistoryNode(PSC::CONTEXT* context, const PSC::HISTORY_NODE& node);
    static void EnableHXTJournal(bool changes, bool rolls);

    // Queries.
    static double GetArea(PSC::MESH* mesh);
    static double GetVolume(PSC::MESH* mesh);
    static unsigned GetNumComponents(PSC::MESH* mesh);
    static std::uint32_t GetTriangleCount(PSC::MESH* mesh);
    static std::uint32_t GetVertexCount(PSC::MESH* mesh);
    static GqGePoint3d GetCentreOfGravity(PSC::MESH* mesh);
    static bool GetVertex(PSC::MESH* mesh, int vertex, GqGePoint3d& position);
    static bool GetVertexByVertexId(const QRxPolysculptBody* body, unsigned vertex, GqGePoint3d& position);
    static bool GetVertexOfTriangle(const HXTxPolysculptBody* body, unsigned triangle, unsigned vertices[3]);
    static void GetNormal(const HXTxPolysculptBody* body, const unsigned& triangle, GqGeVector3d& normal);
    static void GetNormal(PSC::MESH* mesh, const unsigned& triangle, GqGeVector3d& normal);
    static bool GetClosestPoint(PSC::MESH* mesh, const GqGePoint3d& point, GqGePoint3d& closest,
                                GqGeVector3d& normal);
    static bool GetBoundingBoxMinMaxPoint(PSC::MESH* mesh, GqGePoint3d& low, GqGePoint3d& high);
    static bool GetTriangleVertex(PSC::MESH* mesh, int triangle, ObeVector<vec3>& corners);
    static bool GetVertices(const HXTxPolysculptBody* body, const Indices& triangles,
                            ObeVector<vec3>& corners);

    // A whole mesh; the outputs are emptied first unless it is null.
    static bool GetMeshData(PSC::MESH* mesh, std::vector<float>& vertices,
                            std::vector<unsigned int>& indices);
    static bool GetMeshData(PSC::MESH* mesh, ObeVector<float>& vertices, Indices& indices);
    static bool GetMeshData(PSC::MESH* mesh, ObeVector<vec3>& vertices, Indices& indices);
    // Some of its triangles.
    static bool GetMeshData(PSC::MESH* mesh, const Indices& triangles, std::vector<float>& vertices,
                            std::vector<unsigned int>& indices);
    static bool GetMeshData(PSC::MESH* mesh, const Indices& triangles, QRxMeshData& data);
    static bool GetMeshData(const QRxPolysculptBody* body, const Indices& triangles, QRxMeshData& data);

    // Named values for each triangle or vertex.
    static bool AddTriangleAttribute(PSC::CONTEXT* context, PSC::MESH* mesh, const char* name,
                                     const std::vector<unsigned int>& values);
    static bool AddTriangleAttribute(PSC::CONTEXT* context, PSC::MESH* mesh, const char* name,
                                     const Indices& values, unsigned defaultValue);
    static bool AddVertexAttribute(PSC::CONTEXT* context, PSC::MESH* mesh, const char* name,
                                   const std::vector<vec2>& values);
    static bool AddVertexAttribute(PSC::CONTEXT* context, PSC::MESH* mesh, const char* name,
                                   const std::vector<vec3>& values);
    static bool GetTriangleAttributes(PSC::MESH* mesh, const char* name, std::vector<unsigned int>& values,
                                      unsigned& defaultValue);
    static bool GetTrianglesWithAttributeValue(PSC::MESH* mesh, const char* name, unsigned value,
                                               Indices& triangles);
    static bool GetVertexAttribute(PSC::MESH* mesh, const char* name, std::vector<vec2>& values,
                                   GqGeVector2d& defaultValue);
    static bool GetVertexAttribute(PSC::MESH* mesh, const char* name, std::vector<vec3>& values,
                                   GqGeVector3d& defaultValue);
    static bool RemoveTriangleAttribute(PSC::CONTEXT* context, PSC::MESH* mesh, const char* name);
    static bool RemoveVertexAttribute(PSC::CONTEXT* context, PSC::MESH* mesh, const char* name);

    // Normals and transforms.
    static bool RepairNormals(QRxPolysculptContext* context, PSC::MESH* mesh);
    static bool ReverseNormals(QRxPolysculptContext* context, PSC::MESH* mesh, PSC::SELECTION* selection);
    static bool TransformMesh(const GqGeMatrix3d& matrix, PSC::CONTEXT* context, PSC::MESH* mesh);
    static bool TransformMesh(const GqGeMatrix3d& matrix, QRxPolysculptContext* context, PSC::MESH* mesh);

    // Computations on values, which need no context.
    /// The solid that two closed meshes, each placed by its matrix, have in common; empty where they are
    /// apart.
    static bool AnalyzeClash(const QRxMeshData& a, const QRxMeshData& b, const GqGeMatrix3d& placeA,
                             const GqGeMatrix3d& placeB, QRxMeshData& clash);
    static bool TransformMesh(const GqGeMatrix3d& matrix, QRxMeshData& data);
    static bool GetBoundingBoxMinMaxPoint(const QRxMeshData& data, GqGePoint3d& low, GqGePoint3d& high);
    static bool RepairNormals(ObeVector<float>& vertices, Indices& indices);

    /// Splits an imported mesh into its connected pieces, wound consistently, and appends each to the four
    /// lists. The maps give the position in `indices` of each corner of a piece, and the number of each
    /// triangle. Pieces of fewer than four triangles are gathered into a last one, or dropped if MESHIGNORE
    /// is 1. The whole mesh stays in `context`.
    static bool SeparateMesh(QRxPolysculptContext* context, const ObeVector<vec3>& vertices,
                             const Indices& indices, ObeVector<ObeVector<vec3>>& pieceVertices,
                             ObeVector<Indices>& pieceIndices, ObeVector<Indices>& pieceCornerMaps,
                             ObeVector<Indices>& pieceTriangleMaps);

    // Selections. The first four join the host's transaction, and answer true where there is nothing to work
    // on.
    static bool CreateEmptyFacetSelection(QRxPolysculptBody* body, PSC::SELECTION*& selection);
    static bool InitializeFacetSelector(QRxPolysculptBody* body, PSC::SELECTION* selection,
                                        PSC::PSI_SELECTOR*& selector);
    static bool ReactiveSelection(QRxPolysculptContext* context, PSC::SELECTION* selection);
    static bool ClearSelectedTriangles(QRxPolysculptContext* context, PSC::SELECTION* selection);
    static bool SelectAllTriangles(QRxPolysculptContext* context, PSC::MESH* mesh,
                                   PSC::SELECTION*& selection);
    /// Removes the triangles from the mesh.
    static bool DeleteSelectedTriangles(QRxPolysculptContext* context, PSC::MESH* mesh,
                                        PSC::SELECTION* selection);
    static std::uint64_t GetSelectedTriangleCount(PSC::SELECTION* selection);
    static bool IsSelectionActive(PSC::SELECTION* selection);
    static bool IsMeshSelectionSupport();
    /// These three always answer true, and leave the list as it is where there is none.
    static bool GetBrushTriangles(PSC::PSI_SELECTOR* selector, Indices& triangles);
    static bool GetSelectedTriangles(PSC::PSI_SELECTOR* selector, Indices& triangles);
    static bool GetSelectionTriangles(PSC::SELECTION* selection, Indices& triangles);

    /// True for a null selector.
    static bool BeginPaintbrushStroke(PSC::PSI_SELECTOR* selector);
    /// Always true.
    static bool UpdatePaintbrushLocation(const GqGePoint3d& point, const GqGeVector3d& normal,
                                         PSC::PSI_SELECTOR* selector);
    static bool ApplyPaintbrush(bool erase, PSC::PSI_SELECTOR* selector);
    static bool FinishPaintbrushStroke(PSC::PSI_SELECTOR* selector);
    static bool DestroyMeshSelector(PSC::PSI_SELECTOR* selector);
    static bool SetBrushSize(PSC::PSI_SELECTOR* selector, const float& radius);
    static bool SetBrushType(PSC::PSI_SELECTOR* selector, int type);
    static bool SetAllowBackFaceSelection(PSC::PSI_SELECTOR* selector, bool allow);
    /// The options after `lasso` are handed to the mesh library as they are.
    static bool ProjectSpacecurveSelection(const GqGeVector3d& view, const std::vector<GqGePoint3d>& lasso,
                                           bool firstOption, bool secondOption, const GqGeVector3d& firstAxis,
                                           const GqGeVector3d& secondAxis, bool thirdOption,
                                           bool fourthOption, PSC::PSI_SELECTOR* selector);
    /// Nearest first; a ray that misses gives true and no hits.
    static bool RayIntersectionAllHits(const QRxPolysculptBody* body, const GqGePoint3d& origin,
                                       const GqGeVector3d& direction, std::vector<std::uint32_t>& hits);

    // Fitting.
    /// A sheet on the surface that fits the mesh round `seeds`; null where none does.
    static QRxBODY CreateQRxBODY(const Indices& seeds, QRxPolysculptBody* body,
                                 QRxSurfaceFromMesh::ESurfaceFitType type, double tolerance);
    /// Fits a face, edge or vertex near `centre`, which `result` then holds as a free entity of `partition`.
    static bool QuickfittingMeshGeometry(ObeRef<QRxPartition> partition, const QRxMesh::MeshFittingType& type,
                                         const Indices& seeds, const GqGePoint3d& centre, double radius,
                                         QRxPolysculptBody* body, QRxMeshFittingData& result);

    // Cuts, slices and outlines. A `result` must be null on entry, and is then the caller's to delete.
    static bool CloseCracks(HXTxPolysculptBody* body);
    /// Removes what lies on the side that `normal` points to.
    static bool SimpleCut(HXTxPolysculptBody* body, HXTxPolysculptContext* context,
                          const GqGeVector3d& normal, const GqGePoint3d& point);
    /// The part inside the body of the surface that `polyline` sweeps along `direction`.
    static bool CrossSection(HXTxPolysculptBody* body, HXTxPolysculptBody*& result,
                             HXTxPolysculptContext* context, const GqGeVector3d& direction,
                             const ObeVector<GqGePoint3d>& polyline, bool& isClosed);
    /// A copy of the body less the prism of `outline`. `cutTriangles` are the walls of the cut, and those of
    /// its rims that are planar are appended to `cutLoops`, each point once.
    static bool ProjectionCut(HXTxPolysculptBody* body, HXTxPolysculptBody*& result,
                              HXTxPolysculptContext* context, const GqGeVector3d& direction,
                              const ObeVector<GqGePoint3d>& outline, Indices& cutTriangles,
                              ObeVector<ObeVector<GqGePoint3d>>& cutLoops);
    /// These all append. A loop that closes repeats its first point.
    static bool SliceToPolyline(const QRxPolysculptBody* body, GqGePoint3d point, GqGeVector3d normal,
                                std::vector<std::vector<GqGePoint3d>>& polylines);
    /// The caller owns the polylines.
    static bool GetFaceOutlines(PSC::MESH* mesh, PSC::CONTEXT* context, const Indices& triangles,
                                ObeVector<GqGePolyline3d*>& outlines);
    static bool GetFaceOutlines(const HXTxPolysculptBody* body, const Indices& triangles,
                                ObeVector<GqGePolyline3d*>& outlines);
    /// `segments` get pairs of numbers of the points that this call appends, counted from 0.
    static bool GetMeshOutlines(PSC::CONTEXT* context, PSC::MESH* mesh, std::vector<float>& points,
                                std::vector<unsigned int>& segments);
    static void SortTrianglesByFaceGroupId(const QRxPolysculptBody* body, const Indices& triangles,
                                           ObeVector<Indices>& groups);

    /// A free vertex in the active partition; null on failure.
    static QRxVERTEX MakeVertexFromPoint(const GqGePoint3d& point);
    static GqGeTol get_PointIsOnSurfaceTolerance();
    /// Has no effect: each fit is given its own tolerance.
    static void SetFitTolerance(double) {}
};
