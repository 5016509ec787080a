/*
 * Creates the vertices and edges of an overlay and counts how many graphs and handles hold each of
 * them. An element starts at zero, and adding it to a graph counts it up, so graphs made from
 * others can share it. Kinds are kept in the graph, not in the element.
 */
#include "qrx/graphs/overlayGraph.h"

namespace {

template <class Element>
void release(Element* element) {
    if (--element->m_useCount == 0) delete element;
}

}  // namespace

QRxOverlayGraph::QRxOverlayGraph() : ent_ent_graph(qrx::kEdgesByEntity) {}

QRxOverlayGraph::QRxOverlayGraph(const QRxCellGraph& cells) : QRxOverlayGraph() { m_cells = cells; }

QRxOverlayGraph::QRxOverlayGraph(const QRxOverlayGraph& source, int crossing) : QRxOverlayGraph() {
    source.copy_if([](const QRxOverlayVertex*) { return true; },
                   [&](const edge_info& edge) { return edge.kinds[crossing] == 1; }, *this);
}

QRxOverlayGraph::~QRxOverlayGraph() {
    // Released directly, because the removal hooks count down without freeing, and virtual calls
    // made in the base destructor no longer reach this class.
    for (const edge_info& edge : edges()) release(edge.entity);
    for (QRxOverlayVertex* vertex : vertices()) release(vertex);
}

QRxOverlayVertex* QRxOverlayGraph::create_vertex(VertexType type, const std::string& name,
                                                 vertex_index cellIndex) {
    qrx::kinds kinds;
    for (const VertexType kind : {kCell, kLimit, kStart, kEnd}) kinds.set(kind, kind == type);
    auto* vertex = new QRxOverlayVertex{this, cellIndex};
    add_vertex(vertex, name, kinds);
    return vertex;
}

QRxOverlayEdge* QRxOverlayGraph::create_edge(QRxOverlayVertex* a, QRxOverlayVertex* b) {
    auto* edge = new QRxOverlayEdge{this};
    add_edge(a, b, edge);
    return edge;
}

// The ends and kinds are copied as they are now, and the count of the edge alone goes up, not that
// of its ends. An edge that is null or out of the graph gives null.
QRxOverlayGraph::HeldEdge QRxOverlayGraph::hold_edge(const QRxOverlayEdge* edge) const {
    auto info = std::make_unique<edge_info>(get_edge_info(edge_of(nullptr, nullptr, edge)));
    if (!info->entity) return nullptr;
    ++info->entity->m_useCount;
    return {info.release(), [](const edge_info* held) {
                release(held->entity);
                delete held;
            }};
}

QRxOverlayVertex* QRxOverlayGraph::find_vertex_of_type(VertexType type) const {
    for (QRxOverlayVertex* vertex : vertices()) {
        if (get_vertex_kind(vertex, type)) return vertex;
    }
    return nullptr;
}

void QRxOverlayGraph::get_cell_vertices(std::set<QRxOverlayVertex*>& cells) const {
    cells.clear();
    for (QRxOverlayVertex* vertex : vertices()) {
        if (get_vertex_kind(vertex, kCell)) cells.insert(vertex);
    }
}

// An edge in one graph has count 1: holding it makes 2, removing it 1, adding it again 2. Letting
// go of the handle then leaves 1, or frees the edge if it was not added again.
void QRxOverlayGraph::on_vertex_added(QRxOverlayVertex* vertex) { ++vertex->m_useCount; }
void QRxOverlayGraph::on_vertex_removed(QRxOverlayVertex* vertex) { --vertex->m_useCount; }
void QRxOverlayGraph::on_edge_added(QRxOverlayEdge* edge) { ++edge->m_useCount; }
void QRxOverlayGraph::on_edge_removed(QRxOverlayEdge* edge) { --edge->m_useCount; }
