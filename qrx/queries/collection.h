#pragma once

#include <vector>

#include "platform/obe/allocator.h"
#include "platform/vek/model/fwd.h"
#include "qrx/session/handles.h"

// Every function here appends to its output, and appends nothing for a null or deleted entity.
namespace qrx {

// The entities of one kind below or above `entity`, or itself: each once, in an order that copies keep.
void get_all_lumps(const QRxENTITY& entity, ObeVector<QRxLUMP>& lumps);
void get_all_shells(const QRxENTITY& entity, ObeVector<QRxSHELL>& shells);
void get_all_faces(const QRxENTITY& entity, ObeVector<QRxFACE>& faces);
void get_all_loops(const QRxENTITY& entity, ObeVector<QRxLOOP>& loops);
void get_all_coedges(const QRxENTITY& entity, ObeVector<QRxCOEDGE>& coedges);
void get_all_edges(const QRxENTITY& entity, ObeVector<QRxEDGE>& edges);
void get_all_vertices(const QRxENTITY& entity, ObeVector<QRxVERTEX>& vertices);
void get_all_wires(const QRxENTITY& entity, ObeVector<QRxWIRE>& wires);

// The same lists as values.
ObeVector<QRxFACE> faces_of(const QRxENTITY& entity);
ObeVector<QRxCOEDGE> coedges_of(const QRxENTITY& entity);
ObeVector<QRxEDGE> edges_of(const QRxENTITY& entity);
ObeVector<QRxVERTEX> vertices_of(const QRxENTITY& entity);

/// One for each face that has one, shared or not.
void get_all_surfaces(const QRxENTITY& entity, ObeVector<QRxSURFACE>& surfaces);
void get_all_convex_edges(const QRxENTITY& entity, ObeVector<QRxEDGE>& edges);
void get_all_concave_edges(const QRxENTITY& entity, ObeVector<QRxEDGE>& edges);
/// Oldest first.
void get_all_attribs(QRxENTITY entity, ObeVector<QRxATTRIB>& attribs);

/// The topology, geometry and attributes of the entity's top-level owner.
void get_all_entities(const QRxENTITY& entity, ObeVector<QRxENTITY>& entities);
/// The same, or with `downwardOnly` just those at and below the entity. True for null.
bool get_all_entities_list(ENTITY* entity, ENTITY_LIST& entities, bool downwardOnly);

void get_edges_from_vertex(const QRxVERTEX& vertex, ObeVector<QRxEDGE>& edges);

/// A neighbour comes once for each edge that it shares with `face`.
void get_all_adjacent_faces(const QRxFACE& face, ObeVector<QRxFACE>& neighbours);
/// The face across `edge`; null unless that has just two faces and `face` is one.
QRxFACE get_adjacent_face(const QRxEDGE& edge, const QRxFACE& face);
/// The faces of the edge's first two coedges, null where there is none.
void get_manifold_adjacent_faces(const QRxEDGE& edge, QRxFACE& first, QRxFACE& second);
/// One entry for each edge of `face`, null at an open one.
void get_manifold_adjacent_faces(const QRxFACE& face, ObeVector<QRxFACE>& neighbours);

/// The faces round `edge`. True where it has just two, of which the one on its left comes first, and for the
/// edge of a wire.
bool get_ordered_faces_on_edge(const QRxEDGE& edge, ObeVector<QRxFACE>& faces);

enum class VertexFaceListType { kClosed = 0, kOpen = 1, kBranching = 2 };

/// The faces round `vertex`, fan after fan, anticlockwise as seen from outside. True for a manifold vertex.
bool get_ordered_faces_on_vertex(const QRxVERTEX& vertex, ObeVector<QRxFACE>& faces, std::size_t& fanCount,
                                 std::vector<VertexFaceListType>& fanTypes,
                                 std::vector<std::size_t>& fanSizes);
/// The walk of older releases, which passes over faces that are listed already. Where an edge has not just
/// two faces or the vertex is not manifold, it appends the faces in no special order and answers false.
bool get_ordered_faces_on_vertex_r9(const QRxVERTEX& vertex, ObeVector<QRxFACE>& faces);

/// The coedges that lead away from `vertex`. Unless a modeller version of release 12 or later is set, the
/// walk begins at the wire's first coedge wherever the vertex lies.
void get_ordered_coedges_from_wire(const QRxWIRE& wire, const QRxVERTEX& vertex,
                                   ObeVector<QRxCOEDGE>& coedges);

/// Replaces `groups` by the groups of `faces` that are joined across edges. False, with no change, for none.
bool get_connected_faces(const ObeVector<QRxFACE>& faces, std::vector<ObeVector<QRxFACE>>& groups);

/// The round kinds run once round a periodic surface, as the two loops of a cylinder's side do.
enum class LoopType { kUnknown = 0, kOuter = 1, kHole = 2, kRoundU = 3, kRoundV = 4, kApex = 5 };

LoopType get_loop_type(const QRxLOOP& loop);

}  // namespace qrx
