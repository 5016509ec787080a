/*
 * Lets callers work on face graphs through handles, and builds such graphs from lists of faces.
 * The members turn handles into pointers for the base graph and wrap the faces that come back.
 * Both builders use one routine and differ in the test that lets an edge join its faces. The
 * search for bends takes a shortest path, notes the face next to the start, cuts it out of the
 * graph and tries again.
 */
#include "qrx/graphs/faceGraph.h"

#include "platform/vek/model/walk.h"
#include "qrx/attributes/attribTools.h"
#include "qrx/attributes/unfoldKinds.h"
#include "qrx/graphs/detail/cellAccess.h"
#include "qrx/queries/predicates.h"
#include "qrx/session/handleLists.h"

using xqrx::GetPointer;

bool QRxFaceGraph::contains_face(const QRxFACE& face) const { return contains(GetPointer(face)); }

bool QRxFaceGraph::adjacent_faces(const QRxFACE& a, const QRxFACE& b) const {
    return bool(edge_of(GetPointer(a), GetPointer(b)));
}

bool QRxFaceGraph::component(QRxFaceGraph& target, const QRxFACE& face) const {
    if (!contains_face(face)) return false;
    get_component(component_of(GetPointer(face)), target);
    return true;
}

void QRxFaceGraph::get_faces(bool ordered, ObeVector<QRxFACE>& faces) const {
    std::vector<FACE*> entities;
    get_vertex_entities(entities, ordered);
    xqrx::AppendCurrencies(faces, entities);
}

void QRxFaceGraph::get_faces_of_order(int order, ObeVector<QRxFACE>& faces) const {
    xqrx::AppendCurrencies(faces, vertices_of_order(order));
}

void QRxFaceGraph::order_from(const QRxFACE& face) const { order_from(GetPointer(face)); }

bool QRxFaceGraph::shortest_path(QRxFaceGraph& target, const QRxFACE& a, const QRxFACE& b) const {
    return shortest_path(target, GetPointer(a), GetPointer(b));
}

namespace qrx {
namespace {

// Pairs the coedges with `j > i`, so three faces at one edge give the pairs 0-1, 0-2 and 1-2.
// Coedges without a face are passed over.
void join_faces_at(const EDGE* edge, QRxFaceGraph& graph) {
    const VEK::Children<COEDGE> ring = edge->coedges();
    for (std::size_t i = 0; i < ring.size(); ++i) {
        for (std::size_t j = i + 1; j < ring.size(); ++j) {
            if (ring[i]->face() && ring[j]->face()) graph.add_edge(ring[i]->face(), ring[j]->face());
        }
    }
}

QRxFaceGraph build_graph(const std::vector<FACE*>& faces, bool (*joins)(EDGE*)) {
    QRxFaceGraph graph;
    // The vertices come first, so that a face without any joining edge is in the graph too.
    for (std::size_t i = 0; i < faces.size(); ++i)
        graph.find_or_add_vertex(faces[i], detail::vertex_name("Face", i));
    for (const FACE* face : faces) {
        for (EDGE* edge : VEK::edges_of(face)) {
            if (joins(edge)) join_faces_at(edge, graph);
        }
    }
    return graph;
}

}  // namespace

QRxFaceGraph generate_graph_from_faces(const ObeVector<QRxFACE>& faces) {
    std::vector<FACE*> listed = xqrx::GetPointers(faces);
    std::erase(listed, nullptr);
    return build_graph(listed, [](EDGE*) { return true; });
}

QRxFaceGraph generate_sheet_metal_graph_from_faces(const ObeVector<QRxFACE>& faces) {
    return build_graph(xqrx::GetPointers(faces), [](EDGE* edge) {
        return is_blend_smooth(xqrx::MakeCurrency(edge)) ||
               find_attrib<QRxUFZeroRadiusEdgeAttribDef>(edge).first != nullptr;
    });
}

bool find_all_bends_between_faces(const QRxFaceGraph& graph, const QRxFACE& a, const QRxFACE& b,
                                  ObeVector<QRxFACE>& bends) {
    QRxFaceGraph open;
    graph.component(open, a);
    if (!open.contains_face(b)) return false;

    // Where `a` is joined to x and y, and both of these to `b`, the first pass finds one of them,
    // the second the other, and then no path is left. The whole of `bends` is cut out, with
    // whatever it held at the call.
    for (QRxFaceGraph path; a != b && open.shortest_path(path, a, b); path = QRxFaceGraph()) {
        path.order_from(a);
        path.get_faces_of_order(1, bends);
        QRxFaceGraph rest;
        open.graph_difference(generate_graph_from_faces(bends), rest, /*keepEnds=*/false);
        open = rest;
    }
    return !bends.empty();
}

}  // namespace qrx
