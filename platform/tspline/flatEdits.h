#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/tspline/flat.h"

/// The flat interface's topology edits: welds, zips and cuts, inserted points and edge rings, extrusions,
/// thickening, subdivision and knot intervals. Each edit runs on a write lock's operation, keeps every old
/// id, acts on the mirror images of its input and pairs what it makes; it answers 1 done, 3 nothing changed,
/// 6 a bad argument, 14 a missing element, 16 an edit that cannot be made (the surface is then unchanged),
/// 27 for an operation that is no write lock's.

/// A list of items, the element of a container of item lists.
struct tsplines_ItemList {
    const tsplines_TopoItem* items;
    std::size_t count;
};
/// A list of indices, what a container of groups receives.
struct tsplines_IndexList {
    const std::uint32_t* indices;
    std::size_t count;
};

// ---- Manifold
/// Whether every vertex has one fan of faces: false where faces meet only at a vertex (a bow-tie).
bool tsplines_FnGuarantee_isManifold(tsplines_TSplineSurface surface);

// ---- Welds, zips and cuts
/// Welds `second` into `first`, which stays: option 2 keeps the second's position, 0 the midpoint, others the
/// first's. Border edges that come to share both ends fuse; a piece is turned over where orientation needs
/// it. `flag` is kept for callers.
tsplines_Code tsplines_FnWeld_hWeldVertsSym(tsplines_SurfManip op, std::uint32_t first, std::uint32_t second,
                                            bool flag, std::uint8_t option);
/// Welds each group of the vertices (u32) that lie within `tolerance` of each other into its first vertex.
tsplines_Code tsplines_FnWeld_hWeldCoincidentVerts(tsplines_SurfManip op, double tolerance,
                                                   const tsplines_Container* vertices, bool flag);
/// Cuts the surface along inner edges: each gets a twin, and each vertex whose fan the cut splits gets one
/// vertex per extra fan. An edge on a mirror plane drops that reflection. True on success.
bool tsplines_FnWeld_unweldSym_EdgeSet(tsplines_SurfManip op, const tsplines_Container* edges);
/// Splits each vertex whose faces make several fans into one vertex per fan. True on success.
bool tsplines_FnWeld_unweldSym_VertSet(tsplines_SurfManip op, const tsplines_Container* vertices);
/// Zips two chains of border edges (u32) of equal length from their first ends. `crease` creases the seam;
/// `midway` meets halfway, else the second chain comes to the first.
tsplines_Code tsplines_FnMerge_mergeEdges(tsplines_SurfManip op, const tsplines_Container* first,
                                          const tsplines_Container* second, bool crease, bool midway);
/// Groups of the points (tsplines_Point, Cartesian where w is 0, else homogeneous) that lie within
/// `tolerance` of each other, by a grid hash: each group a `tsplines_IndexList` of positions in rising order
/// added to `groups`; points alone make no group.
void tsplines_SimpleMesh_getCoincidentVerts(const tsplines_Container* points, double tolerance,
                                            const tsplines_Container* groups);
/// The grips of the vertices of the (index, kind) pairs, added to `grips` as items (kind 4).
void tsplines_FnTopology_getGrips(tsplines_TSplineSurface surface, const tsplines_Container* pairs,
                                  const tsplines_Container* grips);

// ---- Points
/// Splits edges at the positions (tsplines_PosPart: a vertex, or s along an edge from the tail of its origin
/// link, index the edge) and joins consecutive positions that share a face, keeping the surface: the grips
/// come by knot insertion, and a line that cannot end where it was asked runs on from its ends until the
/// surface keeps. 16 where no line keeps it (beside a star or an n-gon), 25 for a position that is neither.
tsplines_Code tsplines_FnInsertPoint_cutSurface(tsplines_SurfManip op, const tsplines_Container* positions);
/// Runs a knot line through each point (edge, s from its origin link's tail), across the edges of its list (a
/// container of `tsplines_ItemList`) and as far along the ring of faces as the shape needs, by knot
/// insertion. 16 when no line keeps every patch, 26 when the lists do not match the points, 3 for no point.
tsplines_Code tsplines_FnInsertPoint_insertPointsExact(tsplines_SurfManip op, const std::uint32_t* edges,
                                                       const double* params, std::uint32_t count,
                                                       const tsplines_Container* edgeLists);

// ---- Edge rings: a selection of edges (or faces), then a ring of edges beside it.
using tsplines_FnInsertEdge = std::uint64_t;
tsplines_FnInsertEdge tsplines_createFnInsertEdge(tsplines_TSplineSurface surface);
void tsplines_destroyFnInsertEdge(tsplines_FnInsertEdge fn);
/// (index, kind) pairs: a chain of edges, or faces. 6 for an empty list, 14 for a missing element, 25 for
/// another kind.
tsplines_Code tsplines_FnInsertEdge_setSelection(tsplines_FnInsertEdge fn, const tsplines_Container* pairs);
void tsplines_FnInsertEdge_setBothSides(tsplines_FnInsertEdge fn, bool both);
/// Inserts the ring: in each face beside the chain on the side of the parameter's sign (or both), at
/// |parameter| of the way across (0.5 when it is not used), by knot insertion along the whole ring; across a
/// selected face at that part of its second side. `flag` is kept for callers. 16 where the shape cannot be
/// kept.
tsplines_Code tsplines_FnInsertEdge_performInsertion(tsplines_FnInsertEdge fn, tsplines_SurfManip op,
                                                     bool useParameter, bool flag, double parameter);
/// The new knot lines as Bezier control polygons (homogeneous points added to `points`), the first point of
/// each curve added to `offsets` (u32). `positive` picks the side when not both.
tsplines_Code tsplines_FnInsertEdge_getPreviewCurves(tsplines_FnInsertEdge fn, bool positive,
                                                     double parameter, const tsplines_Container* points,
                                                     const tsplines_Container* offsets);
/// The new knot lines as pairs of points (their ends). `flag` and `flag2` are kept for callers.
tsplines_Code tsplines_FnInsertEdge_getPreviewLines(tsplines_FnInsertEdge fn, bool flag, bool positive,
                                                    double parameter, bool flag2,
                                                    const tsplines_Container* points);
/// Samples the rational Bezier curve of `count` homogeneous control points at samples + 1 parameters from t0
/// to t1 into `out`; answers how many it wrote (0 for fewer than 2 points or no sample). `flag` is kept.
std::uint32_t tsplines_getCurvePoints(const tsplines_Point* points, int flag, std::uint32_t count,
                                      std::uint32_t samples, double t0, double t1, tsplines_Point* out);

// ---- Extrusion
using tsplines_FnExtrude = std::uint64_t;
/// The surface a write lock edits, for the extrude object.
tsplines_TSplineSurface tsplines_ChainLock_mutableSurface(tsplines_ChainLock lock);
/// The flags are kept for callers.
tsplines_FnExtrude tsplines_createFnExtrude(tsplines_TSplineSurface surface, bool flag1, bool flag2);
void tsplines_destroyFnExtrude(tsplines_FnExtrude fn);
/// A row of quads on border edges at zero offset. Rows of new items go to `rows` (an add of null starts a
/// row): the new faces, the edges that leave the old border, and last the new border edges. 6 for an inner
/// edge.
tsplines_Code tsplines_FnExtrude_extrudeEdgesSym(tsplines_FnExtrude fn, tsplines_SurfManip op,
                                                 const tsplines_Container* edges, std::uint32_t mode,
                                                 double value, const tsplines_Container* rows);
/// The faces keep their ids as a cap on new border vertices, with a row of side faces, at zero offset.
tsplines_Code tsplines_FnExtrude_extrudeFacesSym(tsplines_FnExtrude fn, tsplines_SurfManip op,
                                                 const tsplines_Container* faces, std::uint32_t mode,
                                                 double value, const tsplines_Container* rows);

// ---- Thickening, subdivision, knots
/// A reversed copy moved by the vector (or, `byDistance`, offset along vertex normals by its z) and a rim,
/// facing outward: option 1 creases the rim and its corners, 0 leaves it smooth, 3 makes no rim. 7 for a
/// distance of 0. `value` is kept for callers.
tsplines_Code tsplines_FnThicken_thickenSurface(tsplines_SurfManip op, std::uint8_t option, bool byDistance,
                                                const tsplines_Point* vector, double value);
/// Cuts each face (u32) into spans1 x spans2 faces with T-junctions on its neighbours; `exact` keeps the
/// shape (16 where it cannot). The new faces are added to `out` as items of instance 0, which the caller
/// names.
tsplines_Code tsplines_FnTopology_increaseFaceSpans(tsplines_SurfManip op, const tsplines_Container* faces,
                                                    int spans1, int spans2, bool exact,
                                                    const tsplines_Container* out);
/// Forgets knot values a user set apart from the intervals; the library keeps none, so this changes nothing.
void tsplines_FnUserKnots_flushKnots(tsplines_SurfManip op);
/// False for an edge that does not exist or an interval that is not positive and finite.
bool tsplines_FnTopology_setInterval(tsplines_SurfManip op, std::uint32_t edge, double interval);
