#pragma once

#include <cstdint>

#include "platform/tspline/flat.h"

/// The flat interface's walks and queries of a locked surface: links, adjacency, neighbourhoods and borders.
///
/// Edges have one direction everywhere: an edge runs from the vertex of its origin link's head to that of its
/// tail (the origin link is the edge's link that has a face on a border). Its vertex list is [head, tail],
/// its curve and hull segment start at the head, and its tessellation is listed from the tail, so that a
/// caller that reverses the tessellation starts at the head as well.

// ---- Links: the half-edges of face boundaries. 0xFFFFFFFF for a link or edge that does not exist.
std::uint32_t tsplines_Edge_originLink(tsplines_TSplineSurface surface, std::uint32_t edge);
std::uint32_t tsplines_Link_next(tsplines_TSplineSurface surface, std::uint32_t link);
/// The vertex at which the link starts.
std::uint32_t tsplines_Link_vert(tsplines_TSplineSurface surface, std::uint32_t link);
std::uint32_t tsplines_Link_edge(tsplines_TSplineSurface surface, std::uint32_t link);
std::uint32_t tsplines_Link_face(tsplines_TSplineSurface surface, std::uint32_t link);

// ---- Adjacency. Lists write up to `capacity` ids, set `*count` to how many there are and answer false when
// they did not fit; a missing element has the empty list.
/// [head of the origin link, its tail].
bool tsplines_getEdgeVerts(tsplines_TSplineSurface surface, std::uint32_t edge, std::uint32_t* out,
                           std::uint32_t capacity, std::uint32_t* count);
/// The origin link's face, then the other's.
bool tsplines_getEdgeFaces(tsplines_TSplineSurface surface, std::uint32_t edge, std::uint32_t* out,
                           std::uint32_t capacity, std::uint32_t* count);

/// One position of a face's boundary: a link, whether its tail is a corner (1) of the face, and where the
/// tail lies in the face's square [0, 1]^2 (an n-gon's corners lie at (0, 0) of their squares).
struct tsplines_FacePos {
    std::uint32_t link;
    std::uint32_t corner;
    double s, t;
};
/// The boundary of a face from its first corner's link, in the order the face runs.
bool tsplines_getFacePos(tsplines_TSplineSurface surface, std::uint32_t face, tsplines_FacePos* out,
                         std::uint32_t capacity, std::uint32_t* count);

// ---- Neighbourhoods. `pairs` is a container of (index, kind) pairs of the surface; `items` a container of
// topology items, to which the answers are added in ascending order of kind, then index, each once.
/// A face's neighbours are the faces that share a vertex with it, a vertex's the vertices that share a face
/// with it, an edge's the edges that share a vertex with it; an element is not its own neighbour.
void tsplines_FnTopology_getNeighbors(tsplines_TSplineSurface surface, const tsplines_Container* pairs,
                                      const tsplines_Container* items);
/// An edge of both faces, or joining both vertices; 0xFFFFFFFF where there is none.
std::uint32_t tsplines_FnTopology_getSharedEdge_FacePair(tsplines_TSplineSurface surface, std::uint32_t a,
                                                         std::uint32_t b);
std::uint32_t tsplines_FnTopology_getSharedEdge_VertPair(tsplines_TSplineSurface surface, std::uint32_t a,
                                                         std::uint32_t b);
/// The edges among the items: those given, the sides of the faces, and the edges with both ends among the
/// vertices.
void tsplines_FnTopology_getEdges(tsplines_TSplineSurface surface, const tsplines_Container* pairs,
                                  const tsplines_Container* items);
/// The vertices of the items: ends of edges, boundary vertices of faces, vertices of grips.
void tsplines_FnTopology_getVerts(tsplines_TSplineSurface surface, const tsplines_Container* pairs,
                                  const tsplines_Container* items);
/// The vertices of the items that bound the region they make: those with an edge to a vertex outside it, and
/// those on the surface's border. `flag` is kept for callers.
void tsplines_FnTopology_getBorder(tsplines_TSplineSurface surface, const tsplines_Container* pairs,
                                   const tsplines_Container* items, bool flag);
/// The grips whose Cartesian points lie within `tolerance` of one another, chained: into a container of
/// (grip, group) pairs, groups of two or more numbered from 0, grips ascending within a group.
void tsplines_FnTopology_allCoincidentGrips(tsplines_TSplineSurface surface, const tsplines_Container* pairs,
                                            double tolerance);

// ---- Grips
bool tsplines_Grip_exists(tsplines_TSplineSurface surface, std::uint32_t grip);
/// The vertex that owns the grip.
std::uint32_t tsplines_Grip_vert(tsplines_TSplineSurface surface, std::uint32_t grip);
std::uint32_t tsplines_FnGrip_getCentralGripI(tsplines_TSplineSurface surface, std::uint32_t vertex);
/// The homogeneous control point of the vertex's central grip; false for a missing vertex.
bool tsplines_FnGrip_getVertPoint(tsplines_TSplineSurface surface, std::uint32_t vertex,
                                  tsplines_Point* point);

// ---- The control hull: the polyhedron of the central control points (Cartesian). A hull object reads the
// instance of the lock it was made on and outlives that lock.
using tsplines_FnHull = std::uint64_t;
/// 0 for a handle that is no lock.
tsplines_FnHull tsplines_createFnHull(tsplines_TSplineSurface surface);
void tsplines_destroyFnHull(tsplines_FnHull hull);
/// The mean of the face's corners (w = 1); false for a missing face.
bool tsplines_FnHull_getFacePoint(tsplines_TSplineSurface surface, std::uint32_t face, tsplines_Point* point);
/// Normals (w = 0), not unit: a face's is the Newell normal of its boundary polygon, whose length is twice
/// its area where it is flat; an edge's and a vertex's the sum of those of their faces.
bool tsplines_FnHull_getFaceNormal(tsplines_TSplineSurface surface, std::uint32_t face,
                                   tsplines_Point* normal);
bool tsplines_FnHull_getEdgeNormal(tsplines_TSplineSurface surface, std::uint32_t edge,
                                   tsplines_Point* normal);
bool tsplines_FnHull_getVertNormal(tsplines_TSplineSurface surface, std::uint32_t vertex,
                                   tsplines_Point* normal);
/// Directions (w = 0), not unit: a face's from its first corner to its second; an edge's from its start
/// vertex to its end vertex; a vertex's along its first edge, away from it (zero for a vertex without edges).
bool tsplines_FnHull_getFaceU(tsplines_FnHull hull, std::uint32_t face, tsplines_Point* u);
bool tsplines_FnHull_getEdgeU(tsplines_FnHull hull, std::uint32_t edge, tsplines_Point* u);
bool tsplines_FnHull_getVertU(tsplines_FnHull hull, std::uint32_t vertex, tsplines_Point* u);
/// The face whose hull polygon (a fan from its first boundary vertex) the segment from `from` to `to` meets
/// nearest to `from`, with the fraction of the way in `*t`; 0xFFFFFFFF and `*t` untouched for none.
std::uint32_t tsplines_FnHull_getHitFace(tsplines_FnHull hull, const tsplines_Point* from,
                                         const tsplines_Point* to, double* t);

// ---- NURBS curves: cubic, clamped, rational, in homogeneous points (xw, yw, zw, w).
using tsplines_NurbsCurve3d = std::uint64_t;
/// An empty curve.
tsplines_NurbsCurve3d tsplines_createNurbsCurve3d();
tsplines_NurbsCurve3d tsplines_copyNurbsCurve3d(tsplines_NurbsCurve3d curve);
void tsplines_destroyNurbsCurve3d(tsplines_NurbsCurve3d curve);
bool tsplines_NurbsCurve3d_empty(tsplines_NurbsCurve3d curve);
/// Not empty, and knots and points that fit.
bool tsplines_NurbsCurve3d_isValid(tsplines_NurbsCurve3d curve);
double tsplines_NurbsCurve3d_getDomainMin(tsplines_NurbsCurve3d curve);
double tsplines_NurbsCurve3d_getDomainMax(tsplines_NurbsCurve3d curve);
std::uint32_t tsplines_NurbsCurve3d_degree(tsplines_NurbsCurve3d curve);
/// The knots in the classic form, without the outermost one at each end (points + degree - 1 values), and the
/// homogeneous points; valid while the curve lives.
std::uint32_t tsplines_NurbsCurve3d_knotCount(tsplines_NurbsCurve3d curve);
const double* tsplines_NurbsCurve3d_knots(tsplines_NurbsCurve3d curve);
std::uint32_t tsplines_NurbsCurve3d_pointCount(tsplines_NurbsCurve3d curve);
const tsplines_Point* tsplines_NurbsCurve3d_points(tsplines_NurbsCurve3d curve);
bool tsplines_NurbsCurve3d_getPoint(tsplines_NurbsCurve3d curve, std::uint32_t index, tsplines_Point* point);
/// The curves of surfaces are never periodic; a closed curve made periodic is.
bool tsplines_NurbsCurve3d_isPeriodic(tsplines_NurbsCurve3d curve);
/// Gives the curve cubic knots in the classic form (points + 2 values, ascending) and homogeneous points of
/// positive weight; false, leaving it as it was, for any that do not fit.
bool tsplines_NurbsCurve3d_setCubic(tsplines_NurbsCurve3d curve, const double* knots, std::uint32_t knotCount,
                                    const tsplines_Point* points, std::uint32_t pointCount);
/// Marks a curve whose ends meet within 1e-10 as periodic; false for one that is open or empty.
bool tsplines_NurbsCurve3d_makePeriodic(tsplines_NurbsCurve3d curve);
/// A new curve from homogeneous points (tsplines_Point) and classic knots (points + order - 2 of them); the
/// curve is empty where they do not fit or the order is not 4, the only one curves hold. `flag` is kept for
/// callers.
tsplines_NurbsCurve3d tsplines_NurbsCurve3d_create(const tsplines_Container* points, const double* knots,
                                                   std::uint32_t knotCount, std::uint32_t order, bool flag);
/// The homogeneous point at `t`, clamped to the domain, and with `derivatives` 1 the derivative of the
/// Cartesian curve in `derivative` (w = 0). False for an empty curve.
bool tsplines_NurbsCurve3d_eval(tsplines_NurbsCurve3d curve, double t, tsplines_Point* point, int derivatives,
                                tsplines_Point* derivative);

/// The edge's curve on the patches of its origin link's face, one Bezier span per patch it runs along, over
/// [0, 1]: from `first` to `second` when they name its ends (either may be 0xFFFFFFFF), else from the origin
/// link's tail to its head. An empty curve for a missing edge, a vertex that is not its end, or a face
/// without patches. `flag` is kept for callers. The caller destroys the curve.
tsplines_NurbsCurve3d tsplines_CFnExtract_getEdgeNurbsCurve3d(tsplines_TSplineSurface surface,
                                                              std::uint32_t edge, int flag,
                                                              std::uint32_t first, std::uint32_t second);
/// Brings the surface's extraction up to date; false when a face could not be extracted. `flag` is kept for
/// callers.
bool tsplines_CFnExtract_updateExtraction(tsplines_TSplineSurface surface, int flag);

// ---- Lumps: the connected pieces of a surface, faces joined through shared vertices.
using tsplines_FnSplit = std::uint64_t;
/// 0 for a handle that is no lock; `flag` is kept for callers.
tsplines_FnSplit tsplines_createFnSplit(tsplines_TSplineSurface surface, int flag);
void tsplines_destroyFnSplit(tsplines_FnSplit split);
std::uint32_t tsplines_FnSplit_surfaceCount(tsplines_FnSplit split);
/// The lump of an element: 1 for the lump of the lowest face id, 2 for the next lump met in ascending face
/// id, and so on; 0 for an element that does not exist.
std::uint32_t tsplines_FnSplit_getColor(tsplines_FnSplit split, std::uint32_t index, std::uint32_t kind);

// ---- Reflections
/// `tsplines_CFnSymmetry_reflectionPlane` under the name the symmetry queries use.
bool tsplines_CFnSymmetry_getReflectionPlane(tsplines_TSplineSurface surface, std::uint32_t reflection,
                                             tsplines_Plane* plane);
/// The orbit of an element under all reflections, itself included; empty for a missing element.
bool tsplines_getSymmEdges(tsplines_TSplineSurface surface, std::uint32_t edge, std::uint32_t* out,
                           std::uint32_t capacity, std::uint32_t* count);
bool tsplines_getSymmFaces(tsplines_TSplineSurface surface, std::uint32_t face, std::uint32_t* out,
                           std::uint32_t capacity, std::uint32_t* count);
bool tsplines_getSymmVerts(tsplines_TSplineSurface surface, std::uint32_t vertex, std::uint32_t* out,
                           std::uint32_t capacity, std::uint32_t* count);
/// Whether some reflection that binds the element maps it onto itself. 1 or 0.
int tsplines_CFnSymmetry_isOnBorder(tsplines_TSplineSurface surface, std::uint32_t index, std::uint32_t kind);

// ---- Geometry sets by name
/// The live set of the name and kind, or 0xFFFFFFFF.
std::uint32_t tsplines_FnGeometrySet_getSetIndex(tsplines_TSplineSurface surface, const char* name,
                                                 std::size_t length, std::uint32_t kind);
/// The set's members as items of the locked instance, in the set's order; false for no such set.
bool tsplines_FnGeometrySet_getItems(tsplines_TSplineSurface surface, std::uint32_t set,
                                     const tsplines_Container* items);
/// The live set of the name and kind, made when there is none (kinds 0, 1, 3 and 4); 0xFFFFFFFF otherwise.
std::uint32_t tsplines_FnGeometrySet_createSet(tsplines_SurfManip op, const char* name, std::size_t length,
                                               std::uint32_t kind);
/// Adds one existing element of the set's kind; false otherwise.
bool tsplines_FnGeometrySet_addItem(tsplines_SurfManip op, std::uint32_t set, std::uint32_t index,
                                    std::uint32_t kind);

// ---- Selection. Each reads (index, kind) pairs of the surface from `pairs` and adds the new selection to
// `found` as items, in ascending order of kind, then index, each once. Grips stand for their vertices and the
// answers give central grips. 1, or 25 for a kind the function does not take.
/// Adds what shares a vertex with the selection: faces and edges that touch a selected one's vertex, and the
/// vertices that share a face with a selected vertex.
tsplines_Code tsplines_CFnSelect_grow(tsplines_TSplineSurface surface, const tsplines_Container* pairs,
                                      const tsplines_Container* found);
/// Keeps what shares a vertex with nothing unselected (in the sense of `grow`).
tsplines_Code tsplines_CFnSelect_shrink(tsplines_TSplineSurface surface, const tsplines_Container* pairs,
                                        const tsplines_Container* found);
/// The loops through the selection. An edge loop runs straight on through inner vertices of four edges, stops
/// at stars, T-junctions and where it meets a border, and runs along a border to its corner. Two selected
/// vertices joined by an edge give the vertices of that edge's loop; two selected faces that share an edge
/// give the faces of the ring that crosses that edge and the sides opposite. The selection stays in it.
tsplines_Code tsplines_CFnSelect_selectLoop(tsplines_TSplineSurface surface, const tsplines_Container* pairs,
                                            const tsplines_Container* found);
/// The loops through the selection extended by one step at each open end.
tsplines_Code tsplines_CFnSelect_loopGrow(tsplines_TSplineSurface surface, const tsplines_Container* pairs,
                                          const tsplines_Container* found);
/// The selection without the ends of its open runs along loops.
tsplines_Code tsplines_CFnSelect_loopShrink(tsplines_TSplineSurface surface, const tsplines_Container* pairs,
                                            const tsplines_Container* found);
/// Edges only: the selection and the edges opposite it across each four-sided face.
tsplines_Code tsplines_CFnSelect_ringGrow(tsplines_TSplineSurface surface, const tsplines_Container* edges,
                                          const tsplines_Container* found);
/// What lies between two selected elements on the shortest loop (for edges also the ring) that joins them,
/// with the selection.
tsplines_Code tsplines_CFnSelect_selectRange(tsplines_TSplineSurface surface, const tsplines_Container* pairs,
                                             const tsplines_Container* found);
/// Adds the elements of kind `target` (0 edges, 1 faces, 2 links, 3 vertices) that the items (grips, faces,
/// edges, vertices) touch to `selection`: the faces at a vertex, the sides of a face, the ends of an edge,
/// the links of a face or edge or those leaving a vertex. 6 for a target above 3 or no hull.
tsplines_Code tsplines_CFnSelect_translateSelection(tsplines_TSplineSurface surface, tsplines_FnHull hull,
                                                    std::uint8_t target, const tsplines_Container* pairs,
                                                    const tsplines_Container* selection);
/// The vertex one edge away from `vertex` along the `direction`-th edge of its fan (0 to 3, in the order the
/// edges turn; 0 and 2, 1 and 3 are opposite at an inner vertex of four edges); 0xFFFFFFFF where there is
/// none.
std::uint32_t tsplines_CFnSelect_stepVertex(tsplines_TSplineSurface surface, std::uint32_t vertex,
                                            std::uint32_t direction);

// ---- Meshes of the smooth surface
/// Tolerances below this are refused; the smallest that meshing uses.
double tsplines_get_CURVATURE_TOL();
double tsplines_get_MIN_GEOM_SIZE();
/// A point or vector of a mesh.
struct tsplines_Vec3 {
    double x, y, z;
};
using tsplines_FnMesh = std::uint64_t;
/// A mesher of the locked surface's patches to the chord `tolerance` (0 or less: the minimum geometry size);
/// 0 for a level above 64, a tolerance below the curvature tolerance, or a handle that is no lock. The level
/// is kept for callers.
tsplines_FnMesh tsplines_createFnMesh(tsplines_TSplineSurface surface, std::uint32_t level, double tolerance);
void tsplines_destroyFnMesh(tsplines_FnMesh mesh);
/// Adds a face's mesh: positions (tsplines_Vec3), triangle and quad corners (u32, offset by `base`), and
/// where given a unit normal, the larger and the smaller principal curvature of each position. The samples
/// of an edge are the same points in both its faces. `parameters` is not filled. False for a face without
/// patches.
bool tsplines_FnMesh_getMesh_FaceI(tsplines_FnMesh mesh, std::uint32_t face, std::uint32_t base,
                                   const tsplines_Container* positions, const tsplines_Container* triangles,
                                   const tsplines_Container* quads, const tsplines_Container* normals,
                                   const tsplines_Container* firstValues,
                                   const tsplines_Container* secondValues,
                                   const tsplines_Container* parameters);
/// Adds the polyline of each edge (u32 ids), from its origin link's tail to its head: the points to `points`
/// (tsplines_Vec3) and their number to `counts` (u32). 14 for a missing edge, 16 for one without patches.
tsplines_Code tsplines_FnMesh_getEdgeTessellation(tsplines_FnMesh mesh, const tsplines_Container* edges,
                                                  const tsplines_Container* points,
                                                  const tsplines_Container* counts);

// ---- NURBS values in the classic form: knots without the outermost one at each end.
/// A cubic NURBS surface from homogeneous points (tsplines_Point, u fastest) and classic knots (doubles);
/// 0 when they do not fit or a weight is not positive. The periodic flags are refused: a direction that
/// wraps round is given as the geometry library has it and made periodic with
/// `tsplines_NurbsSurface3d_makePeriodic`.
tsplines_NurbsSurface3d tsplines_NurbsSurface3d_create(const tsplines_Container* points,
                                                       const tsplines_Container* uKnots,
                                                       const tsplines_Container* vKnots, std::uint32_t uOrder,
                                                       std::uint32_t vOrder, bool uPeriodic, bool vPeriodic);
/// Whether the value exists with rising knots, finite poles and positive weights.
bool tsplines_NurbsSurface3d_isValid(tsplines_NurbsSurface3d nurbs);
/// Whether the handle names no value, or one without poles.
bool tsplines_NurbsSurface3d_empty(tsplines_NurbsSurface3d nurbs);
/// The degree in u (s) and in v (t); 0 for no value.
std::uint32_t tsplines_NurbsSurface3d_sDegree(tsplines_NurbsSurface3d nurbs);
std::uint32_t tsplines_NurbsSurface3d_tDegree(tsplines_NurbsSurface3d nurbs);
/// Turns a cubic direction (0 u, 1 v) that wraps round into the periodic form of one period: its last three
/// rows of poles repeat its first three and its knot steps repeat with them, as a periodic surface of the
/// geometry library has them. True when the direction is periodic after the call; false, leaving the value
/// as it was, for one that is clamped, does not wrap or is not cubic.
bool tsplines_NurbsSurface3d_makePeriodic(tsplines_NurbsSurface3d nurbs, int direction);
/// A new value equal to the given one; 0 for one that does not exist.
tsplines_NurbsSurface3d tsplines_copyNurbsSurface3d(tsplines_NurbsSurface3d nurbs);
/// Adds the homogeneous points (u fastest) and the classic knots, and sets the counts of points; false for a
/// value that does not exist.
bool tsplines_NurbsSurface3d_dumpClassic(tsplines_NurbsSurface3d nurbs, const tsplines_Container* points,
                                         const tsplines_Container* uKnots, const tsplines_Container* vKnots,
                                         std::uint32_t* uCount, std::uint32_t* vCount);
