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
