#pragma once

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "platform/gqge/point3d.h"
#include "platform/gqge/vector3d.h"
#include "platform/hux/result.h"
#include "platform/obe/allocator.h"
#include "platform/tspline/handle.h"
#include "platform/vek/math/outcome.h"
#include "qrx/TSpline/handles.h"
#include "qrx/TSpline/ids.h"
#include "qrx/TSpline/tsplineOperation.h"

class ObeDatabase;

/// The topology edits of a body's free-form surface: welds, zips and cuts, inserted points and edge rings,
/// deletion, subdivision and uniform knots, thickening and extrusion. Each is one edit of the surface, which
/// `FinishEdit` ends; each answers outcome 0, or 58000 with the surface back on its instance before the edit.
/// Every edit also acts on the mirror images of its input.
namespace TSWrapper {

/// The simple insertion of one point: on an edge at t of its interval from its origin link's tail, or a
/// vertex (t unused).
struct InsertPointRecord {
    double parameter = 0;
    bool onEdge = false;
    std::uint32_t id = 0xFFFFFFFF;
};

/// Zips the first chain of border edges to the second from their first ends. The library receives
/// `secondFlag` first (it creases the seam) and `firstFlag` second (the chains meet midway).
VEK::outcome MergeEdges(ObeDatabase* database, tspline::Surface* surface, const TSplineIdArray& firstEdges,
                        const TSplineIdArray& secondEdges, bool firstFlag, bool secondFlag);
/// Modes 0 and 1 weld vertices in pairs (0 keeps the second's position, 1 meets midway; an odd last vertex
/// stays); every other mode welds those within `tolerance` of each other. A result that is not manifold
/// fails.
VEK::outcome WeldVertices(ObeDatabase* database, std::int32_t mode, tspline::Surface* surface,
                          const TSplineIdArray& vertices, double tolerance);
/// Cuts the surface open along the edges; the grips of their vertices become smart again.
VEK::outcome UnWeldEdges(ObeDatabase* database, tspline::Surface* surface, const TSplineIdArray& edges);
/// Whether unwelding the edges would remove a reflection; the surface is left as it was.
bool WillUnWeldDestroySymmetry(ObeDatabase* database, tspline::Surface* surface, const TSplineIdArray& edges);

/// Splits edges at the points and joins consecutive points that share a face; `close` repeats the first
/// point at the end. The surface keeps its shape (the line may run on past its ends for it), or the edit
/// fails and changes nothing.
VEK::outcome InsertPointSimple(ObeDatabase* database, tspline::Surface* surface,
                               std::vector<InsertPointRecord> points, bool close);
/// A point on the first edge at t of its interval, with a knot line across the edges of `exactEdges` and as
/// far as the shape needs; fails rather than move the surface. No edge: success, nothing done.
VEK::outcome InsertPointExact(ObeDatabase* database, tspline::Surface* surface,
                              const std::vector<std::uint32_t>& edges,
                              const std::set<std::uint32_t>& exactEdges, double t);
/// A ring of edges beside the selected edges (or across selected faces), on both sides or on the side of the
/// parameter's sign, at |parameter| of the neighbouring faces (0.5 when the parameter is not used).
VEK::outcome InsertEdge(ObeDatabase* database, const TSplineIdArray& edges, tspline::Surface* surface,
                        bool bothSides, bool useParameter, double parameter);
/// The new knot lines that `InsertEdge` would make: with `curves`, each span's Bezier curve sampled at
/// samples + 1 points; else the ends of each. The surface is not changed.
void InsertEdgePreviewCurves(GqArray<GqArray<GqGePoint3d>>& result, bool curves, const TSplineIdArray& edges,
                             tspline::Surface* surface, bool bothSides, bool flag, double parameter,
                             std::uint32_t samples);

/// Deletes faces, edges (with their faces) and vertices (with theirs) with their mirror images; the surface's
/// reflections go when every face is isolated from them.
VEK::outcome DeleteTopology(ObeDatabase* database, const QRxBODY& body, const TSplineIdArray& faces,
                            const TSplineIdArray& edges, const TSplineIdArray& vertices,
                            tspline::Surface* surface);
/// Every knot interval 1, then the knots repaired.
VEK::outcome MakeUniform(ObeDatabase* database, tspline::Surface* surface);
/// Each face into spans1 x spans2 faces; `exact` keeps the shape. Spans below 1, or both 1: nothing done.
VEK::outcome SubdivideFaces(ObeDatabase* database, const TSplineIdArray& faces, tspline::Surface* surface,
                            bool exact, int spans1, int spans2);
/// By `distance` along vertex normals (`useDirection` 0) or along `direction` scaled to `distance`: mode 0
/// creases the rim, 1 leaves it smooth, 2 makes none; a closed surface always gets a creased rim. A distance
/// of 0 answers success without an edit.
VEK::outcome Thicken(ObeDatabase* database, std::uint32_t mode, double distance, std::uint32_t useDirection,
                     const GqGeVector3d& direction, tspline::Surface* surface);
/// A row of quads on border edges; `newEdges` gets the new border edges (-1 for any other item).
VEK::outcome ExtrudeEdges(ObeDatabase* database, const TSplineIdArray& edges, tspline::Surface* surface,
                          TSplineIdArray& newEdges);
/// The faces become a cap with a row of side faces.
VEK::outcome ExtrudeFaces(ObeDatabase* database, const TSplineIdArray& faces, tspline::Surface* surface);

}  // namespace TSWrapper

namespace tsx {

/// 0 and 1 weld in pairs (keeping the second's position, or meeting midway); any other value by tolerance.
enum WeldMode : std::int32_t { kWeldPairsToSecond = 0, kWeldPairsMidway = 1, kWeldCoincident = 2 };

HuxResult MergeEdges(const std::vector<TSxEDGE>& firstEdges, const std::vector<TSxEDGE>& secondEdges,
                     QRxTSpline& tspline, bool firstFlag, bool secondFlag);
HuxResult WeldVertices(ObeDatabase* database, WeldMode mode, QRxBODY body,
                       const std::vector<TSxVERTEX>& vertices, double tolerance);
HuxResult WeldVerticesPreview(ObeDatabase* database, WeldMode mode, const std::vector<TSxVERTEX>& vertices,
                              double tolerance, tspline::Surface*& surface);
HuxResult UnWeldEdges(QRxTSpline& tspline, const std::vector<TSxEDGE>& edges);
bool WillUnWeldDestroySymmetry(QRxTSpline& tspline, const std::vector<TSxEDGE>& edges);

HuxResult InsertPointSimple(std::vector<std::pair<TSxENTITY, double>> points, QRxTSpline& op);
HuxResult InsertPointExact(std::vector<std::pair<TSxENTITY, double>> points,
                           std::vector<TSxEDGE, ObeAllocator<TSxEDGE>> exactEdges, QRxTSpline& op);
HuxResult InsertEdge(const std::vector<TSxEDGE>& edges, bool bothSides, bool useParameter, double parameter,
                     QRxTSpline& op);
void InsertEdgePreviewCurves(std::vector<std::vector<GqGePoint3d>>& curves, bool asCurves,
                             const std::vector<TSxEDGE>& edges, tspline::Surface* surface, bool bothSides,
                             bool flag, double parameter, unsigned int samples);
/// 1 at the lower end of the edge's curve, 0 at its upper end, clamped; 0 for a null edge.
double GetEdgeParam(TSxEDGE edge, const GqGePoint3d& point);

/// A failure is converted by the shared converter; `skipBuild` leaves the body to the caller.
HuxResult DeleteTopology(const std::vector<TSxFACE>& faces, const std::vector<TSxEDGE>& edges,
                         const std::vector<TSxVERTEX>& vertices, QRxTSpline& op, bool skipBuild);
HuxResult MakeUniform(QRxTSpline& op);
bool MakeUniform(ObeDatabase* database, tspline::Surface*& surface, bool makePreview, QRxBODY& preview);
HuxResult SubdivideFaces(const std::vector<TSxFACE>& faces, bool exact, int spans1, int spans2,
                         QRxTSpline& op);
HuxResult SubdivideFacesSurface(ObeDatabase* database, const std::vector<TSxFACE>& faces, bool exact,
                                int spans1, int spans2, tspline::Surface*& surface, QRxBODY& preview);
HuxResult Thicken(unsigned int mode, double distance, unsigned int useDirection, GqGeVector3d direction,
                  QRxTSpline& op);
bool Thicken(ObeDatabase* database, unsigned int mode, double distance, unsigned int useDirection,
             GqGeVector3d direction, tspline::Surface*& surface, bool makePreview, QRxBODY& preview);
/// `newEdges` is replaced by the new border edges of the body, also when the extrusion failed.
HuxResult ExtrudeEdges(ObeDatabase* database, const std::vector<TSxEDGE>& edges, const QRxBODY& body,
                       std::vector<TSxEDGE>& newEdges);
HuxResult ExtrudeFaces(ObeDatabase* database, const std::vector<TSxFACE>& faces, const QRxBODY& body);

}  // namespace tsx
