#pragma once

#include <cstdint>
#include <memory>
#include <set>

#include "qrx/graphs/cellGraph.h"

class QRxOverlayEdge;
class QRxOverlayVertex;

/// One connected group of tool cells as an extent sees it: the cells, the tool's two caps, and the places
/// where a limit cuts through.
///
/// Graphs share their elements, and the last to hold one frees it. An element answers from the graph that
/// created it, which must therefore outlive the others.
class QRxOverlayGraph : public ent_ent_graph<QRxOverlayVertex, QRxOverlayEdge> {
public:
    /// Each vertex has just one of these kinds.
    enum VertexType { kCell = 0, kLimit = 1, kStart = 2, kEnd = 3 };
    /// The kinds of an edge: what lies between its ends.
    enum Crossing { kFromLimit = 0, kToLimit = 1, kCap = 2 };

    /// Keeps an edge, with all that is needed to add it again. Hold one before removing it: that frees none.
    using HeldEdge = std::shared_ptr<const edge_info>;

    QRxOverlayGraph();
    explicit QRxOverlayGraph(const QRxCellGraph& cells);
    /// Every vertex of `source`, and its edges of one kind.
    QRxOverlayGraph(const QRxOverlayGraph& source, int crossing);
    QRxOverlayGraph(const QRxOverlayGraph&) = delete;
    QRxOverlayGraph& operator=(const QRxOverlayGraph&) = delete;
    ~QRxOverlayGraph() override;

    QRxOverlayVertex* create_vertex(VertexType type, const std::string& name,
                                    vertex_index cellIndex = null_vertex);
    /// Both ends are vertices of this graph.
    QRxOverlayEdge* create_edge(QRxOverlayVertex* a, QRxOverlayVertex* b);
    HeldEdge hold_edge(const QRxOverlayEdge* edge) const;

    /// The last vertex of the type, or null.
    QRxOverlayVertex* find_vertex_of_type(VertexType type) const;
    /// Replaces what the set holds.
    void get_cell_vertices(std::set<QRxOverlayVertex*>& cells) const;

    /// The cells that the overlay was built from; empty in a graph that only holds the elements of another.
    QRxCellGraph m_cells;
    /// For a revolved tool, the cell at the end side of the separator.
    CELL* m_endCell = nullptr;

private:
    void on_vertex_added(QRxOverlayVertex* vertex) override;
    void on_vertex_removed(QRxOverlayVertex* vertex) override;
    void on_edge_added(QRxOverlayEdge* edge) override;
    void on_edge_removed(QRxOverlayEdge* edge) override;
};

class QRxOverlayVertex {
public:
    /// Of `m_flags`: an end vertex that was joined to the farthest cells because none has a cap face.
    static constexpr std::uint8_t kWithoutCap = 1;

    qrx::kinds kinds() const { return info().kinds; }
    std::string name() const { return info().name; }
    int component() const { return m_pGraph->component_of(this); }
    bool is(QRxOverlayGraph::VertexType type) const { return m_pGraph->get_vertex_kind(this, type) != 0; }
    /// Null for a cap or a limit.
    CELL* cell() const { return m_pGraph->m_cells.entity_at(m_cellIndex); }

    QRxOverlayGraph* m_pGraph;
    std::uint64_t m_cellIndex;
    std::uint8_t m_flags = 0;
    /// For a limit, the faces or edges in which it cuts through.
    std::vector<ENTITY*> m_entities = {};
    std::int32_t m_useCount = 0;

private:
    QRxOverlayGraph::vertex_info info() const { return m_pGraph->get_vertex_info(m_pGraph->index_of(this)); }
};

class QRxOverlayEdge {
public:
    /// Empty while the edge is out of its graph.
    QRxOverlayGraph::edge_info info() const { return m_pGraph->get_edge_info(descriptor()); }
    qrx::kinds kinds() const { return info().kinds; }
    QRxOverlayVertex* source() const { return info().source; }
    QRxOverlayVertex* target() const { return info().target; }
    void set_kind(QRxOverlayGraph::Crossing kind, std::int32_t value) {
        m_pGraph->set_edge_kind(descriptor(), kind, value);
    }

    QRxOverlayGraph* m_pGraph;
    /// The marked faces between its ends; for sheets, the marked edges.
    std::vector<ENTITY*> m_entities = {};
    std::int32_t m_useCount = 0;

private:
    QRxOverlayGraph::edge_descriptor descriptor() const { return m_pGraph->edge_of(nullptr, nullptr, this); }
};
