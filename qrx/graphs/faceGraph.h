#pragma once

#include "platform/obe/allocator.h"
#include "platform/vek/model/fwd.h"
#include "qrx/graphs/entityGraph.h"
#include "qrx/session/handles.h"

/// Faces, joined where they share an edge. The lists are appended to.
class QRxFaceGraph : public ent_ent_graph<FACE, void> {
public:
    using ent_ent_graph::ent_ent_graph;
    using ent_ent_graph::order_from;
    using ent_ent_graph::shortest_path;

    bool contains_face(const QRxFACE& face) const;
    bool adjacent_faces(const QRxFACE& a, const QRxFACE& b) const;
    /// Copies the component of `face`; false where that is no vertex.
    bool component(QRxFaceGraph& target, const QRxFACE& face) const;
    /// As `get_vertex_entities`.
    void get_faces(bool ordered, ObeVector<QRxFACE>& faces) const;
    /// From the last vertex to the first.
    void get_faces_of_order(int order, ObeVector<QRxFACE>& faces) const;
    void order_from(const QRxFACE& face) const;
    bool shortest_path(QRxFaceGraph& target, const QRxFACE& a, const QRxFACE& b) const;
};

namespace qrx {

/// Null faces are passed over.
QRxFaceGraph generate_graph_from_faces(const ObeVector<QRxFACE>& faces);
/// Joins faces only across smooth edges and the edges of bends without radius.
QRxFaceGraph generate_sheet_metal_graph_from_faces(const ObeVector<QRxFACE>& faces);

/// Appends the neighbours of `a` from which a path leads on to `b`, that of the shortest path first. False
/// where the two are not connected, or `bends` stays empty.
bool find_all_bends_between_faces(const QRxFaceGraph& graph, const QRxFACE& a, const QRxFACE& b,
                                  ObeVector<QRxFACE>& bends);

}  // namespace qrx
