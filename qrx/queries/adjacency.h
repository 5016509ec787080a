#pragma once

#include "platform/obe/allocator.h"
#include "qrx/session/handles.h"

// What two entities have in common. Each gives null, or appends nothing, where they have nothing.
namespace qrx {

/// The first edge of `b` that also bounds another face `a`.
QRxEDGE adjacent(const QRxFACE& a, const QRxFACE& b);
/// All such edges, once for each coedge of `b`.
void find_adjacent_edges(QRxFACE a, QRxFACE b, ObeVector<QRxEDGE>& edges);
/// In the order of `first`, which may be `second`.
void find_common_edges(const QRxFACE& first, const QRxFACE& second, ObeVector<QRxEDGE>& edges);

QRxEDGE find_common_edge(const QRxVERTEX& first, const QRxVERTEX& second);
/// The start of `first` before its end.
QRxVERTEX find_common_vertex(const QRxEDGE& first, const QRxEDGE& second);
/// The first coedge of `edge` in `face`.
QRxCOEDGE find_coedge(const QRxEDGE& edge, const QRxFACE& face);

/// The top-level owner.
QRxENTITY find_owning_entity(const QRxENTITY& entity);

// The entity at the same place in `other`, which is a copy of its body or was built the same way.
QRxEDGE find_mapping_edge(const QRxEDGE& edge, const QRxBODY& other);
QRxVERTEX find_mapping_vertex(const QRxVERTEX& vertex, const QRxBODY& other);
QRxFACE find_mapping_face(const QRxFACE& face, const QRxBODY& other);

}  // namespace qrx
