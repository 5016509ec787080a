/*
 * Turns a group of tool cells into an overlay graph and derives from it the graph of a single
 * limit. Cells become vertices, and an edge between two cells learns from the marked faces or
 * edges they share which limits it crosses. Then the start and end caps are added: by mark for a
 * straight tool, by the separate revolve steps otherwise. The orders counted from the start decide
 * where an unmarked end goes, so the start has to be in place before the end. The limit graph is
 * made afterwards from a filled overlay and shares its elements.
 */
#include "qrx/graphs/overlayBuild.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "platform/vek/model/entityList.h"
#include "qrx/graphs/detail/cellAccess.h"
#include "qrx/graphs/detail/extentMarks.h"
#include "qrx/queries/predicates.h"

namespace QRxExtentEx {
namespace {

using namespace qrx::detail;
using Graph = QRxOverlayGraph;

/// The faces of a solid cell, or the edges of a sheet, that have one of the flags.
ENTITY_LIST marked_boundary(const CELL* cell, bool solid, std::int32_t flags) {
    ENTITY_LIST marked;
    for (ENTITY* entity : solid ? ENTITY_LIST(faces_of_cell(cell)) : ENTITY_LIST(edges_of_cell(cell))) {
        if (extent_flags(entity) & flags) marked.add(entity);
    }
    return marked;
}

// Stores 1 or 0, so an edge can cross both limits at once, and one without entities crosses
// neither.
void set_kind_from_entities(QRxOverlayEdge* edge, Graph::Crossing kind, std::int32_t flags) {
    edge->set_kind(kind, std::ranges::any_of(edge->m_entities, [&](const ENTITY* entity) {
                       return (extent_flags(entity) & flags) != 0;
                   }));
}

void set_limit_kinds(QRxOverlayEdge* edge) {
    set_kind_from_entities(edge, Graph::kFromLimit, qrx::FromExtentFace);
    set_kind_from_entities(edge, Graph::kToLimit, qrx::ToExtentFace);
}

void add_cells(const QRxCellGraph& group, Graph& overlay, bool revolve) {
    std::unordered_map<const CELL*, QRxOverlayVertex*> vertices;
    // The index stored in a vertex is that of the cell in `group`, although the vertices are added
    // from the back: of three cells, number 2 becomes the overlay's first vertex.
    for (std::size_t index = group.vertex_count(); index-- > 0;) {
        const QRxCellGraph::vertex_info cell = group.get_vertex_info(index);
        vertices[cell.entity] = overlay.create_vertex(Graph::kCell, cell.name, index);
    }
    for (const QRxCellGraph::edge_info& edge : group.edges())
        FillOverlayEdge(overlay.create_edge(vertices.at(edge.source), vertices.at(edge.target)), revolve);
}

}  // namespace

TerminationStatus BuildOverlayGraph(const QRxCellGraph& group, bool surface, qrx::ExtentType type,
                                    qrx::FromToComb combination, QRxOverlayGraph& overlay, bool oldVersion,
                                    bool option, const GqGeVector3d& revolveVector, bool revolve) {
    add_cells(group, overlay, revolve);
    QRxOverlayVertex *start = nullptr, *end = nullptr;
    if (revolve) {
        // Has to come before the caps, which take the first cap edge they find as the one across
        // the separator.
        ReduceCapEdges(overlay);
        if (const TerminationStatus failure =
                BuildRevolveCaps(overlay, type, combination, surface, option, revolveVector, start, end))
            return failure;
    } else {
        start = AddCapVertex(overlay, qrx::FrontExtentEntity, surface, oldVersion);
        AddCapVertex(overlay, qrx::BackExtentEntity, surface, oldVersion);
    }
    // The end and its edges have been added since the start was ordered, and a revolve may have
    // been ordered from another cell, so the orders are counted afresh.
    overlay.order_from(start);
    return kTerminated;
}

void FillOverlayEdge(QRxOverlayEdge* edge, bool revolve) {
    const CELL *first = edge->source()->cell(), *second = edge->target()->cell();
    // The first cell decides for both, so the two have to be of the same sort.
    const bool solid = qrx::is_CELL3D(first);
    // In a straight tool the cap marks are left to `AddCapVertex`. In a revolve the separator lies
    // between two cells, so its marks belong to the edge.
    const std::int32_t flags = kLimitFlags | (revolve ? kCapFlags : 0);
    const ENTITY_LIST of_first = marked_boundary(first, solid, flags);
    if (of_first.empty()) return;
    for (ENTITY* entity : marked_boundary(second, solid, flags)) {
        if (of_first.contains(entity)) edge->m_entities.push_back(entity);
    }
    set_limit_kinds(edge);
    if (revolve) set_kind_from_entities(edge, Graph::kCap, kCapFlags);
}

QRxOverlayVertex* AddCapVertex(QRxOverlayGraph& overlay, int cap, bool /*surface*/, bool oldVersion) {
    const bool is_start = cap == qrx::FrontExtentEntity;
    QRxOverlayVertex* vertex =
        overlay.create_vertex(is_start ? Graph::kStart : Graph::kEnd, is_start ? "S" : "E");
    for (QRxOverlayVertex* other : overlay.vertices()) {
        // `cap` serves as the flag to look for. The loop also meets the cap vertices, which have
        // no cell; they must yield an empty list, or a cap would be joined to itself.
        const ENTITY_LIST marked = marked_boundary(other->cell(), qrx::is_CELL3D(other->cell()), cap);
        if (marked.empty()) continue;
        QRxOverlayEdge* edge = overlay.create_edge(vertex, other);
        edge->m_entities = marked.entities();
        set_limit_kinds(edge);
    }

    if (is_start) {
        overlay.order_from(vertex);
    } else if (overlay.neighbours(vertex).empty()) {
        // Relies on the orders that adding the start has left. In a chain S, c0, c1, c2 the orders
        // are 0 to 3, so an unmarked end is joined to c2.
        for (QRxOverlayVertex* farthest : overlay.vertices_of_order(overlay.highest_order())) {
            vertex->m_flags |= QRxOverlayVertex::kWithoutCap;
            overlay.create_edge(vertex, oldVersion ? overlay.entity_at(0) : farthest);
        }
    }
    return vertex;
}

std::unique_ptr<QRxOverlayGraph> MakeLimitGraph(const QRxOverlayGraph& overlay, int limit) {
    const Graph crossings(overlay, limit);
    auto graph = std::make_unique<Graph>();
    overlay.edge_difference(crossings, *graph);
    if (graph->component_count() == 1) return nullptr;

    // Adding an edge renumbers the components, so all crossings are sorted first.
    std::map<std::pair<int, int>, std::vector<Graph::edge_info>> parting;
    std::vector<Graph::edge_info> idle;
    for (const Graph::edge_info& edge : crossings.edges()) {
        // A crossing whose ends are still connected without it does not part anything and goes
        // back as it was. The others are grouped by their two components, whichever end comes
        // first.
        const int a = graph->component_of(edge.source), b = graph->component_of(edge.target);
        (a == b ? idle : parting[std::minmax(a, b)]).push_back(edge);
    }
    for (const Graph::edge_info& edge : idle) graph->add_edge(edge);

    int number = 0;
    // Each crossing is replaced by two edges through the limit vertex. If a1-b1 and a2-b2 both
    // part components 0 and 1, they share one vertex, which gets four edges and the entities of
    // both.
    for (const auto& [sides, edges] : parting) {
        QRxOverlayVertex* vertex = graph->create_vertex(
            Graph::kLimit, MakeLimitName(limit == Graph::kFromLimit ? "F" : "T", ++number));
        for (const Graph::edge_info& edge : edges) {
            graph->create_edge(edge.source, vertex);
            graph->create_edge(edge.target, vertex);
            std::ranges::copy(edge.entity->m_entities, std::back_inserter(vertex->m_entities));
        }
    }
    return graph;
}

std::string MakeLimitName(const std::string& prefix, int number) { return vertex_name(prefix, number); }

}  // namespace QRxExtentEx
