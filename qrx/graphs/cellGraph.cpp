/*
 * Builds graphs of cells that touch, and derives new graphs from them by label, union, difference,
 * intersection and component. create_graph_from_cells adds all cells first, with their labels when
 * asked for, and only then tests the pairs for a shared face or edge, since an edge takes the
 * labels that both its ends have. The labels are worked out from named attributes on the faces of
 * a cell. The deriving methods fill a fresh graph through the copying operations of the base
 * class.
 */
#include "qrx/graphs/cellGraph.h"

#include <algorithm>

#include "qrx/graphs/detail/cellAccess.h"
#include "qrx/queries/predicates.h"
#include "qrx/session/handleLists.h"

void QRxCellGraph::get_cells(ObeVector<QRxENTITY>& cells, bool ordered) const {
    std::vector<CELL*> entities;
    get_vertex_entities(entities, ordered);
    xqrx::AppendCurrencies(cells, entities);
}

QRxCellGraph QRxCellGraph::get_3d_cell_graph() const {
    std::vector<CELL*> sheets = vertices();
    // What stays in the list are the cells that are not 3D. Subtracting them also drops their
    // edges, since add_edge refuses an edge with an end missing from the target.
    std::erase_if(sheets, [](const CELL* cell) { return !cell || qrx::is_CELL3D(cell); });
    return without(only(sheets));
}

void QRxCellGraph::copy_component(const QRxCellGraph& source, int index, unsigned value,
                                  QRxCellGraph& target) {
    // Kinds are stored signed, so the value is converted before it is compared. An edge that
    // matches still needs both its ends among the vertices taken.
    const auto wanted = static_cast<std::int32_t>(value);
    source.copy_if([&](const CELL* cell) { return source.get_vertex_kind(cell, index) == wanted; },
                   [&](const edge_info& edge) { return edge.kinds[index] == wanted; }, target);
}

void QRxCellGraph::copy_filtered(const QRxCellGraph& source, const QRxCellGraph& filter,
                                 QRxCellGraph& target) {
    // One generic lambda serves both tests: `contains` is asked with a cell for vertices and with
    // an edge_info for edges.
    const auto in_filter = [&](const auto& element) { return filter.contains(element); };
    source.copy_if(in_filter, in_filter, target);
}

QRxCellGraph QRxCellGraph::labelled(Label label) const {
    QRxCellGraph result;
    // The 1 is what add_cell stores for a label that holds.
    copy_component(*this, label, 1, result);
    return result;
}

QRxCellGraph QRxCellGraph::united_with(const QRxCellGraph& second) const {
    QRxCellGraph result;
    graph_union(second, result);
    return result;
}

QRxCellGraph QRxCellGraph::intersected_with(const QRxCellGraph& filter) const {
    QRxCellGraph result;
    copy_filtered(*this, filter, result);
    return result;
}

QRxCellGraph QRxCellGraph::without(const QRxCellGraph& second) const {
    QRxCellGraph result;
    graph_difference(second, result, /*keepEnds=*/false);
    return result;
}

std::vector<QRxCellGraph> QRxCellGraph::components() const {
    std::vector<QRxCellGraph> result(component_count());
    for (std::size_t i = 0; i < result.size(); ++i) get_component(static_cast<int>(i), result[i]);
    return result;
}

// Uses copy_vertex, so each cell keeps the name and the kinds it has here, and a cell that is no
// vertex here is passed over.
QRxCellGraph QRxCellGraph::only(const std::vector<CELL*>& cells) const {
    QRxCellGraph result;
    for (const CELL* cell : cells) copy_vertex(cell, result);
    return result;
}

namespace qrx {
namespace {

// True for an empty list, which is why lies_in looks at whether there are single-sided faces
// before it relies on this.
bool all_have(const std::vector<FACE*>& faces, const char* label) {
    return std::ranges::all_of(faces, [&](const FACE* face) { return detail::has_label(face, label); });
}

/// A single-sided face bounds one cell only, and so speaks for it. A cell without any is in the body unless
/// its outer shell says that it fills a void; the same faces, as an inner shell, say nothing about the cell
/// round them.
bool lies_in(const CELL* cell, const char* label, const char* voidLabel) {
    if (!is_CELL3D(cell)) return all_have(detail::faces_of_cell(cell), label);

    const std::vector<CSHELL*> cshells = detail::cshells_of(cell);
    return std::ranges::all_of(cshells, [&](const CSHELL* cshell) {
        const std::vector<FACE*> faces = detail::faces_of_cell(cshell);
        std::vector<FACE*> single_sided = faces;
        std::erase_if(single_sided, [](const FACE* face) { return face->double_sided(); });
        if (!single_sided.empty()) return all_have(single_sided, label);
        // Reached when all faces of the shell are double-sided. The first shell counts as the
        // outer one, and it speaks against the cell only if every face has both the label and the
        // void label; one face without the void label keeps the cell in.
        return cshell != cshells.front() || !all_have(faces, label) || !all_have(faces, voidLabel);
    });
}

bool overlap(const CellAdjacencyCache::Entities& a, const CellAdjacencyCache::Entities& b) {
    // Walks the smaller set and probes the larger. The swapped call cannot swap again, so the
    // recursion ends after one step.
    if (a.size() > b.size()) return overlap(b, a);
    return std::ranges::any_of(a, [&](const ENTITY* entity) { return b.contains(entity); });
}

void add_cell(QRxCellGraph& graph, CELL* cell, std::size_t number, bool labels) {
    const std::size_t index = graph.find_or_add_vertex(cell, detail::vertex_name("Cell", number));
    if (!labels) return;
    bool blank = false, tool = false;
    get_cell_sb_labels(cell, blank, tool);
    // Both kinds are written even when false, so a labelled vertex has two entries.
    graph.set_vertex_kind(index, QRxCellGraph::kInTool, tool);
    graph.set_vertex_kind(index, QRxCellGraph::kInBlank, blank);
}

// Sets only what both cells have: two cells in the tool alone give the kinds 1, and two in the
// blank alone give 0 1, as the gap at index 0 is filled.
kinds common_labels(const QRxCellGraph& graph, const CELL* a, const CELL* b) {
    kinds common;
    for (const auto label : {QRxCellGraph::kInTool, QRxCellGraph::kInBlank}) {
        if (graph.get_vertex_kind(a, label) && graph.get_vertex_kind(b, label)) common.set(label, 1);
    }
    return common;
}

}  // namespace

QRxCellGraph create_graph_from_cells(const std::vector<CELL*>& cells, bool labels) {
    std::vector<CELL*> listed = cells;
    // Nulls go before the numbering, so the names have no gaps: A, null, B become "(Cell 0)" and
    // "(Cell 1)".
    std::erase(listed, nullptr);

    QRxCellGraph graph;
    for (std::size_t i = 0; i < listed.size(); ++i) add_cell(graph, listed[i], i, labels);

    // Every pair is tested, 6 for four cells, so the cache saves collecting a cell's faces or
    // edges again for each partner.
    CellAdjacencyCache cache;
    for (auto a = listed.begin(); a != listed.end(); ++a) {
        for (auto b = a + 1; b != listed.end(); ++b) {
            const auto touch = is_CELL3D(*a) && is_CELL3D(*b) ? cells_share_face : cells_share_edge;
            if (touch(cache, *a, *b)) graph.add_edge(*a, *b, nullptr, {}, common_labels(graph, *a, *b));
        }
    }
    return graph;
}

QRxCellGraph create_graph_from_cells(const ObeVector<QRxENTITY>& cells, bool labels) {
    return create_graph_from_cells(xqrx::GetPointers<QRxCELL>(cells), labels);
}

QRxCellGraph labelled_cell_graph(BODY* body) {
    return create_graph_from_cells(detail::cells_of(body), /*labels=*/true);
}

void get_body_cells(ObeVector<QRxENTITY>& cells, BODY* body, bool reverse) {
    std::vector<CELL*> found = detail::cells_of(body);
    if (reverse) std::ranges::reverse(found);
    xqrx::AppendCurrencies(cells, found);
}

void get_cell_sb_labels(const CELL* cell, bool& blank, bool& tool) {
    blank = lies_in(cell, detail::kBlankLabel, detail::kBlankVoidLabel);
    tool = lies_in(cell, detail::kToolLabel, detail::kToolVoidLabel);
}

const CellAdjacencyCache::Entities& CellAdjacencyCache::faces(const CELL* cell) {
    // The reference given back outlasts later insertions, since an unordered_map does not move its
    // elements. overlap depends on this: it holds the set of one cell while that of the other may
    // just be added.
    const auto [entry, is_new] = faces_.try_emplace(cell);
    if (is_new) {
        for (const FACE* face : detail::faces_of_cell(cell)) entry->second.insert(face);
    }
    return entry->second;
}

const CellAdjacencyCache::Entities& CellAdjacencyCache::edges(const CELL* cell) {
    const auto [entry, is_new] = edges_.try_emplace(cell);
    if (is_new) {
        for (const EDGE* edge : detail::edges_of_cell(cell)) entry->second.insert(edge);
    }
    return entry->second;
}

bool cells_share_face(CellAdjacencyCache& cache, const CELL* a, const CELL* b) {
    return overlap(cache.faces(a), cache.faces(b));
}

bool cells_share_edge(CellAdjacencyCache& cache, const CELL* a, const CELL* b) {
    return overlap(cache.edges(a), cache.edges(b));
}

ent_ent_graph<VERTEX, EDGE> create_vertex_adjacency_graph(const ObeVector<QRxEDGE>& edges) {
    // Found by entity, so two edges between the same vertices both stay in the graph.
    ent_ent_graph<VERTEX, EDGE> graph(kEdgesByEntity);
    for (EDGE* edge : xqrx::GetPointers(edges)) {
        if (!edge) continue;
        graph.find_or_add_vertex(edge->start());
        graph.find_or_add_vertex(edge->end());
        graph.add_edge(edge->start(), edge->end(), edge);
    }
    const std::size_t count = graph.vertex_count();
    // Numbers from the newest vertex back, the order in which vertices() lists them: of three,
    // index 2 becomes "(Vertex 0)" and index 0 "(Vertex 2)".
    for (std::size_t i = 0; i < count; ++i)
        graph.set_vertex_name(count - 1 - i, detail::vertex_name("Vertex", i));
    return graph;
}

}  // namespace qrx
