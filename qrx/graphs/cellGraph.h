#pragma once

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/obe/allocator.h"
#include "platform/vek/model/fwd.h"
#include "qrx/graphs/entityGraph.h"
#include "qrx/session/handles.h"

/// Cells, joined where they touch: two 3D cells at a face, any others at an edge.
class QRxCellGraph : public ent_ent_graph<CELL, void> {
public:
    /// The kinds of a labelled graph. An edge has a label when both its cells have it.
    enum Label { kInTool = 0, kInBlank = 1 };

    using ent_ent_graph::ent_ent_graph;

    /// As `get_vertex_entities`.
    void get_cells(ObeVector<QRxENTITY>& cells, bool ordered) const;
    QRxCellGraph get_3d_cell_graph() const;

    /// Copies the vertices and edges whose kind `index` is `value`.
    static void copy_component(const QRxCellGraph& source, int index, unsigned value, QRxCellGraph& target);
    /// Copies the vertices and edges that `filter` has too.
    static void copy_filtered(const QRxCellGraph& source, const QRxCellGraph& filter, QRxCellGraph& target);

    // The copying operations, into new graphs.
    QRxCellGraph labelled(Label label) const;
    QRxCellGraph united_with(const QRxCellGraph& second) const;
    QRxCellGraph intersected_with(const QRxCellGraph& filter) const;
    QRxCellGraph without(const QRxCellGraph& second) const;
    std::vector<QRxCellGraph> components() const;
    /// Those of the cells that are vertices here, in the given order and without edges.
    QRxCellGraph only(const std::vector<CELL*>& cells) const;
};

namespace qrx {

/// Null cells are passed over. The labels are those that stage one of the selective boolean left.
QRxCellGraph create_graph_from_cells(const std::vector<CELL*>& cells, bool labels);
QRxCellGraph create_graph_from_cells(const ObeVector<QRxENTITY>& cells, bool labels);
/// The labelled graph of all cells of a body, in the kernel's order.
QRxCellGraph labelled_cell_graph(BODY* body);

/// Appends nothing for a body without cells.
void get_body_cells(ObeVector<QRxENTITY>& cells, BODY* body, bool reverse);

/// Whether the cell lies in the blank and in the tool of the last stage one.
void get_cell_sb_labels(const CELL* cell, bool& blank, bool& tool);

/// Remembers the faces and edges of cells, which must not change meanwhile.
class CellAdjacencyCache {
public:
    using Entities = std::unordered_set<const ENTITY*>;

    const Entities& faces(const CELL* cell);
    const Entities& edges(const CELL* cell);

private:
    std::unordered_map<const CELL*, Entities> faces_;
    std::unordered_map<const CELL*, Entities> edges_;
};

bool cells_share_face(CellAdjacencyCache& cache, const CELL* a, const CELL* b);
bool cells_share_edge(CellAdjacencyCache& cache, const CELL* a, const CELL* b);

/// The edges, with their vertices. A closed edge joins its vertex to itself.
ent_ent_graph<VERTEX, EDGE> create_vertex_adjacency_graph(const ObeVector<QRxEDGE>& edges);

}  // namespace qrx
