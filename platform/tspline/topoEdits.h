#pragma once

#include <cstdint>
#include <vector>

#include "platform/tspline/drivers.h"
#include "platform/tspline/flatEdits.h"

/// The drivers of the topology edits: welds, zips, unwelds, inserted points and edge rings, extrusions,
/// thickening, subdivision and uniform knots. Each takes its context by value, ends it on every path and
/// answers the outcome; none throws one.
namespace tspline {

/// The instance of a vertex item after testing it: throws 74 without a surface, 25 for another kind, 14 for a
/// vertex that does not exist.
InstanceRef vertexInstance(const TopoItem& item);
/// The one instance that a grouped edge list lies on: throws 15 for more than one, 74, 25 or 14 for an item
/// that is not an existing edge, 23 for no group.
InstanceRef singleInstance(const TopoItemGroups& view);
/// The indices of the group's face items, allocated for the library.
tsplines_Container indexContainerOfKind1(TopoItemGroups::Cursor cursor);
/// The position data (s, t, index, aux) of every position of the cursor's group, allocated for the library.
tsplines_Container positionContainer(SurfPosGroups::Cursor cursor);

namespace FnMerge {
/// Zips the first border chain to the second; lists on two surfaces first append the second into the first.
/// The flags go to the library as they come: the first creases the seam, the second meets midway.
Outcome mergeEdges(TopoItemSpan first, TopoItemSpan second, ManipContext context, bool libraryFirst,
                   bool librarySecond);
}  // namespace FnMerge

namespace FnWeld {
/// Welds two vertices (the second's surface appended into the first's when they differ).
Outcome weldVertexPair(const TopoItem& first, const TopoItem& second, ManipContext context, bool flag,
                       std::uint8_t option);
/// Welds the vertices that coincide within the tolerance; vertices of several surfaces first join the
/// surfaces that coincident vertices connect.
Outcome weldCoincidentVertices(TopoItemSpan items, double tolerance, ManipContext context, bool flag);
/// Edges, then vertices, per surface group.
Outcome unweldSym(TopoItemSpan items, ManipContext context);
}  // namespace FnWeld

namespace SimpleMesh {
/// Groups of positions of the points that lie within the tolerance of each other.
std::vector<std::vector<std::uint32_t>> getCoincidentVerts(const std::vector<tsplines_Point>& points,
                                                           double tolerance);
}  // namespace SimpleMesh

namespace FnTopology {
/// The grips of the items' vertices; empty for no items or when a test fails.
std::vector<TopoItem> getGrips(const std::vector<TopoItem>& items);
/// Every edge's interval 1, then the knot repair: 16 when it fails.
Outcome makeUniform(Surface& surface, ManipContext context);
/// Each face into spans1 x spans2 faces; the new faces are added to `output` when given.
Outcome increaseFaceSpans(TopoItemSpan items, int spans1, int spans2, bool flag,
                          std::vector<TopoItem>* output, ManipContext context);
}  // namespace FnTopology

namespace FnThicken {
Outcome thickenByDistance(Surface& surface, std::uint8_t option, double distance, ManipContext context,
                          double value);
Outcome thickenAlongVector(Surface& surface, std::uint8_t option, const tsplines_Point& vector,
                           ManipContext context, double value);
}  // namespace FnThicken

namespace FnInsertPoint {
/// Positions of vertices and edge points, per surface group; the first failing group ends the driver.
Outcome cutSurface(const std::vector<SurfacePos>& positions, ManipContext context);
/// One knot line per edge position, across its edge list, on one surface.
Outcome insertPointsExact(const std::vector<SurfacePos>& positions,
                          const std::vector<std::vector<TopoItem>>& edgeLists, ManipContext context);
}  // namespace FnInsertPoint

/// A library edge-ring object on a selection: made by `setSelection`, applied by `performInsertion`.
class FnInsertEdge {
public:
    FnInsertEdge() = default;
    FnInsertEdge(const FnInsertEdge&) = delete;
    FnInsertEdge& operator=(const FnInsertEdge&) = delete;
    ~FnInsertEdge();

    /// 26 for items of two surfaces or edges and faces mixed; the holder stays empty on failure.
    static Outcome setSelection(FnInsertEdge& holder, TopoItemSpan items);
    /// 33 without a selection; 6 for a used parameter outside (-1, 1).
    static Outcome performInsertion(FnInsertEdge& holder, bool useParameter, bool bothSides, bool flag,
                                    double parameter, ManipContext context);
    /// The new knot lines as Bezier control polygons, each curve's first point in `offsets`, under a read
    /// lock; 33 without a selection. `positive` picks the side when not both.
    static Outcome getPreviewCurves(const FnInsertEdge& holder, bool bothSides, bool positive,
                                    double parameter, std::vector<tsplines_Point>& points,
                                    std::vector<std::uint32_t>& offsets);
    /// The ends of each new knot line.
    static Outcome getPreviewLines(const FnInsertEdge& holder, bool bothSides, bool positive,
                                   double parameter, std::vector<tsplines_Point>& points);

    tsplines_FnInsertEdge object = 0;
    InstanceRef instance;
    bool applied = false;
};

/// The extrude objects of one driver call, one per surface group.
class FnExtrude {
public:
    FnExtrude(bool first, bool second) : firstFlag(first), secondFlag(second) {}
    FnExtrude(const FnExtrude&) = delete;
    FnExtrude& operator=(const FnExtrude&) = delete;
    ~FnExtrude() { release(); }
    /// Destroys the library objects and lets go of the instances.
    void release();

    /// Rows of new items, the last holding the new border edges.
    static Outcome extrudeEdgesSym(FnExtrude& fn, TopoItemSpan items, ManipContext context,
                                   std::vector<std::vector<TopoItem>>* rows, std::uint32_t mode);
    static Outcome extrudeFacesSym(FnExtrude& fn, TopoItemSpan items, ManipContext context,
                                   std::uint32_t mode);

    std::uint8_t firstFlag, secondFlag;
    std::vector<InstanceRef> instances;
    std::vector<tsplines_FnExtrude> objects;
};

}  // namespace tspline
