/*
 * Chooses the cells of a swept tool that an extent keeps, on graphs whose vertices are cells. The
 * selections first build a Course, which numbers the cells by hops from the front, finds the back
 * and traces a way between the two; if that fails, its status is returned and nothing is selected.
 * A choice between two faces then narrows the course through a Span, while the others filter the
 * path or the component by order. Orders must be set before cells are picked by distance. A
 * selection that has to stop short of the back ends in check_extent_selection.
 */
#include "qrx/profiles/extentSelection.h"

#include <algorithm>
#include <set>

#include "platform/vek/api/boolean.h"
#include "platform/vek/model/entityList.h"
#include "qrx/attributes/attribTools.h"
#include "qrx/graphs/detail/cellAccess.h"
#include "qrx/graphs/detail/extentMarks.h"

namespace qrx {
namespace {

using Edge = QRxCellGraph::edge_info;

// The cast is unchecked, so the list must hold nothing but cells.
std::vector<CELL*> as_cells(const ENTITY_LIST& entities) {
    std::vector<CELL*> cells;
    for (ENTITY* entity : entities) cells.push_back(static_cast<CELL*>(entity));
    return cells;
}

void add_cells_with_face(const QRxCellGraph& graph, const std::function<bool(const FACE*)>& wanted,
                         ENTITY_LIST& cells) {
    for (CELL* cell : graph.vertices()) {
        if (std::ranges::any_of(detail::faces_of_cell(cell), wanted)) cells.add(cell);
    }
}

QRxCellGraph in_range(const QRxCellGraph& graph, int low, int high) {
    QRxCellGraph selected;
    select_cells_by_distance(graph, low, high, selected);
    return selected;
}

// One edge fewer than cells rules out rings, and the limit of two neighbours rules out forks. Four
// cells in a row have 3 edges and pass; a ring of four has 4 edges, and a hub with three arms has
// 3 but a cell with three neighbours. An empty graph is no chain, since 0 + 1 is not 0.
bool is_single_chain(const QRxCellGraph& graph) {
    return graph.component_count() <= 1 && graph.edge_count() + 1 == graph.vertex_count() &&
           std::ranges::all_of(graph.vertices(),
                               [&](const CELL* cell) { return graph.neighbours(cell).size() <= 2; });
}

/// A component, ordered from its front, with its back and a shortest way from the one to the other.
struct Course {
    explicit Course(const QRxCellGraph& component) : cells(component) {
        ENTITY_LIST at_front, at_back;
        // Without a front there is nothing to count hops from: the status keeps its initial
        // kNoFrontCell, and the back and the path stay empty.
        if (collect_extent_side_cells(cells, /*front=*/true, at_front) == 0) return;
        const QRxCellGraph front = cells.only(as_cells(at_front));
        // The orders must stand before the back is sought, because without back marks the back is
        // made of the cells of the highest order.
        order_cells_from_graph(cells, front);
        status = collect_extent_side_cells(cells, /*front=*/false, at_back) ? kCellsSelected : kNoBackCell;
        back = cells.only(as_cells(at_back));

        // One way is traced, between the first cell on each side. Further front and back cells are
        // added to it, so that a limit at one of them still counts as lying on the path.
        add_shortest_cell_path(cells, path, front.entity_at(0), back.entity_at(0));
        if (at_front.size() > 1) path = path.united_with(front);
        if (at_back.size() > 1) path = path.united_with(back);
        copy_cell_distance_labels(path, cells, /*compact=*/true);
    }

    ExtentSelectionStatus status = kNoFrontCell;
    QRxCellGraph cells;
    QRxCellGraph back;
    QRxCellGraph path;
};

/// Narrows a course down to what lies between its from cell and its to cell.
class Span {
public:
    // Keeps a reference, so the course must outlive the span.
    explicit Span(const Course& course) : course_(course), cells_(course.cells) {}

    /// Where the cells branch or close up, those before the from cell and at the far end are left out.
    ExtentSelectionStatus start_at(FACE* fromFace) {
        const ExtentSelectionStatus status = pick_from_cell(fromFace);
        const int highest = cells_.highest_order();
        if (status != kCellsSelected || from_ == highest) return status;
        QRxCellGraph opened;
        // The range is passed high end first and so wraps round: with orders 0 to 5 and the from
        // cell at 2 it covers 5 and 0 to 2. Cells of order 3 and 4 stay, and so do those of order
        // 2 and 5 next to them.
        const bool is_chain = cut_cells_by_distance(course_.cells, highest, from_, opened);
        cells_ = opened;
        // The cut renumbers the cells from 0, so that 2 to 5 become 0 to 3, and the from order
        // must be looked up again. A chain comes back whole with its orders unchanged.
        return is_chain ? kCellsSelected : pick_from_cell(fromFace);
    }

    void start_at_front() { from_ = cells_.lowest_order(); }

    // Runs through to the far end and therefore does not go through check_extent_selection, which
    // refuses a selection holding a back cell.
    ExtentSelectionStatus select_to_end(QRxCellGraph& out) const {
        select_to(cells_.highest_order(), out);
        return kCellsSelected;
    }

    ExtentSelectionStatus select_to(FACE* toFace, QRxCellGraph& out) const {
        // The from face yields the farthest cell it touches and the to face the nearest, which
        // leaves what lies between them. If the from face parts orders 2 and 3 and the to face
        // parts 5 and 6, the span is 3 to 5.
        const CELL* cell = touching(toFace, std::less());
        if (!cell) return kNoToCell;
        if (!course_.path.contains(cell) || course_.back.contains(cell)) return kBadSelection;
        select_to(cells_.order_of(cell), out);
        // Both limits fall on the same order, so the selection is a single step of the way; groups
        // of cells that hang on it off the path are added.
        if (cells_.order_of(cell) == from_) {
            QRxCellGraph branches;
            add_side_branches(course_.cells, course_.path, out, branches, /*withNeighbours=*/false);
            out = out.united_with(branches);
        }
        return check_extent_selection(out, course_.back);
    }

private:
    /// The first of the cells at `face` whose order is the best.
    template <class Better>
    const CELL* touching(FACE* face, Better better) const {
        ENTITY_LIST found;
        // std::ranges::min needs at least one element, so the empty case leaves here.
        if (collect_cells_touching_face_kind(cells_, face, found) == 0) return nullptr;
        return std::ranges::min(as_cells(found), better,
                                [&](const CELL* cell) { return cells_.order_of(cell); });
    }

    ExtentSelectionStatus pick_from_cell(FACE* fromFace) {
        const CELL* cell = touching(fromFace, std::greater());
        if (!cell) return kNoFromCell;
        from_ = cells_.order_of(cell);
        return course_.path.contains(cell) ? kCellsSelected : kBadSelection;
    }

    void select_to(int order, QRxCellGraph& out) const {
        // Either limit may come first along the tool. Unsorted, 5 and 2 would wrap round and
        // select all orders but 3 and 4.
        select_cells_by_distance(cells_, std::min(from_, order), std::max(from_, order), out);
    }

    const Course& course_;
    QRxCellGraph cells_;
    int from_ = 0;
};

}  // namespace

ExtentSelectionStatus select_extent_cells_from_to(const QRxCellGraph& component, FACE* fromFace, FACE* toFace,
                                                  FromToComb combination, QRxCellGraph& out) {
    const Course course(component);
    if (course.status != kCellsSelected) return course.status;
    Span span(course);
    switch (combination) {
        case FromToComb::kFromAndTo:
        case FromToComb::kFromOnly:
            if (const ExtentSelectionStatus status = span.start_at(fromFace); status != kCellsSelected)
                return status;
            return combination == FromToComb::kFromOnly ? span.select_to_end(out)
                                                        : span.select_to(toFace, out);
        case FromToComb::kToOnly:
            span.start_at_front();
            return span.select_to(toFace, out);
    }
    // A combination that names neither face ends here, with `out` as it came.
    return kCellsSelected;
}

ExtentSelectionStatus select_extent_cells_by_bool_type(const QRxCellGraph& blankPart,
                                                       const QRxCellGraph& component,
                                                       Extents_BoolType boolType, QRxCellGraph& out) {
    const Course course(component);
    if (course.status != kCellsSelected) return course.status;

    // Cells off the path are no candidates. With path orders 0 to 4 and the blank holding 2 and 3,
    // a union is left with 0, 1 and 4 and a subtraction with 2 and 3; the lowest is then taken, so
    // 0 or 2. Another type leaves no candidates and ends in kBadSelection.
    QRxCellGraph candidates;
    if (boolType == Extents_BoolType::kUnite) {
        candidates = course.path.without(blankPart);
    } else if (boolType == Extents_BoolType::kIntersect || boolType == Extents_BoolType::kSubtract) {
        candidates = course.path.intersected_with(blankPart);
    }
    copy_cell_distance_labels(candidates, course.path, /*compact=*/true);
    select_cells_by_distance(candidates, candidates.lowest_order(), candidates.lowest_order(), out);
    return check_extent_selection(out, course.back);
}

ExtentSelectionStatus select_extent_cells_by_side_flag(const QRxCellGraph& component, bool skipNearest,
                                                       QRxCellGraph& out) {
    const Course course(component);
    if (course.status != kCellsSelected) return course.status;

    QRxCellGraph rest = component.without(course.back);
    copy_cell_distance_labels(rest, component, /*compact=*/true);
    out = skipNearest ? in_range(rest, rest.lowest_order() + 1, rest.highest_order()) : rest;
    // The back has been taken out above, so only the test for an empty selection can fail here.
    return check_extent_selection(out, course.back);
}

ExtentSelectionStatus select_front_cells(const QRxCellGraph& component, std::vector<CELL*>& cells) {
    const Course course(component);
    if (course.status != kCellsSelected) return course.status;
    // The path holds all the front cells, not just the one it was traced from, so its lowest order
    // gives the whole front.
    const int nearest = course.path.lowest_order();
    in_range(course.path, nearest, nearest).get_vertex_entities(cells, /*ordered=*/false);
    return kCellsSelected;
}

ExtentSelectionStatus find_blank_faces_at_front_cells(BODY* blank, BODY* tool, ObeVector<QRxFACE>& faces) {
    if (!KAPI_LEGACY::selective_boolean_stage_one(blank, tool).ok()) return kNoToolCells;
    const QRxCellGraph graph = labelled_cell_graph(blank);
    const QRxCellGraph tool_part = graph.labelled(QRxCellGraph::kInTool);
    if (graph.vertex_count() < 2 || tool_part.empty()) return kNoToolCells;

    // Each connected group of tool cells has a front of its own. A group without a usable course
    // ends the search, and the faces found for earlier groups stay in `faces`.
    for (const QRxCellGraph& component : tool_part.components()) {
        std::vector<CELL*> front;
        if (const ExtentSelectionStatus status = select_front_cells(component, front);
            status != kCellsSelected)
            return status;
        for (const CELL* cell : front) {
            for (FACE* face : detail::faces_of_cell(cell)) {
                if (detail::has_label(face, detail::kBlankLabel)) faces.push_back(xqrx::MakeCurrency(face));
            }
        }
    }
    return kCellsSelected;
}

int collect_extent_side_cells(const QRxCellGraph& graph, bool front, ENTITY_LIST& cells) {
    const std::int32_t mark = front ? FrontExtentEntity : BackExtentEntity;
    // Gathered apart from `cells`, which may already hold entries, so that the fallback below
    // depends on what this call has found.
    ENTITY_LIST found;
    add_cells_with_face(
        graph, [&](const FACE* face) { return (detail::extent_flags(face) & mark) != 0; }, found);
    if (!front && found.empty()) found.add_all(graph.vertices_of_order(graph.highest_order()));
    cells.add_all(found);
    return cells.count();
}

int collect_cells_touching_face_kind(const QRxCellGraph& graph, FACE* face, ENTITY_LIST& cells) {
    if (!get_extent_entity_attrib(face).first) return 0;
    // Faces are matched by the kind of limit and not by identity, so another face carrying the
    // same mark counts as well.
    const std::int32_t limit = detail::extent_flags(face) & detail::kLimitFlags;
    const auto is_of_limit = [&](const FACE* other) {
        return std::ranges::any_of(find_all_attribs<QRxExtentEntityAttribDef>(other),
                                   [&](const auto& mark) { return (mark.second->extentFlags & limit) != 0; });
    };
    add_cells_with_face(graph, is_of_limit, cells);
    return cells.count();
}

void order_cells_from_graph(QRxCellGraph& graph, const QRxCellGraph& seeds) {
    graph.order_from(seeds.vertices());
}

void add_shortest_cell_path(QRxCellGraph& graph, QRxCellGraph& path, CELL* from, CELL* to) {
    QRxCellGraph found;
    graph.shortest_path(found, from, to);
    // The cells go in first, so that both ends of an edge are there when it is added.
    for (std::size_t i = 0; i < found.vertex_count(); ++i) found.copy_vertex(found.entity_at(i), path);
    for (const Edge& edge : found.edges()) path.add_edge(edge.source, edge.target, edge.entity, edge.name);
}

void copy_cell_distance_labels(QRxCellGraph& target, const QRxCellGraph& source, bool compact) {
    const std::vector<CELL*> cells = target.vertices();
    std::set<std::int32_t> orders;
    for (const CELL* cell : cells) orders.insert(source.order_of(cell));
    // Unlabelled cells must not take up a rank. Orders 2, 5 and 9 become 0, 1 and 2, while a cell
    // without an order stays without one.
    orders.erase(QRxCellGraph::kNoLabel);
    for (const CELL* cell : cells) {
        const std::int32_t order = source.order_of(cell);
        const auto rank = static_cast<std::int32_t>(std::distance(orders.begin(), orders.find(order)));
        target.set_order(cell, compact && orders.contains(order) ? rank : order);
    }
}

void select_cells_by_distance(const QRxCellGraph& graph, int low, int high, QRxCellGraph& out) {
    const auto qualifies = [&](const CELL* cell) {
        const std::int32_t order = graph.order_of(cell);
        // With 5 as `low` and 2 as `high`, orders up to 2 and from 5 on qualify, and 3 and 4 do
        // not.
        return low <= high ? low <= order && order <= high : order <= high || order >= low;
    };
    graph.copy_if(
        qualifies, [&](const Edge& edge) { return qualifies(edge.source) && qualifies(edge.target); }, out);
}

bool cut_cells_by_distance(const QRxCellGraph& graph, int low, int high, QRxCellGraph& out) {
    if (is_single_chain(graph)) {
        out = graph;
        return true;
    }
    graph.graph_difference(in_range(graph, low, high), out, /*keepEnds=*/true);
    copy_cell_distance_labels(out, graph, /*compact=*/true);
    return false;
}

void add_side_branches(const QRxCellGraph& graph, const QRxCellGraph& path, const QRxCellGraph& selected,
                       QRxCellGraph& extra, bool withNeighbours) {
    QRxCellGraph ordered;
    graph.add_graph(ordered);
    for (const QRxCellGraph& branch : graph.without(path).components()) {
        // Counting from the branch gives its own cells order 0 and the path cells that touch it
        // order 1, so the range 0 to 1 is the branch with its points of contact.
        order_cells_from_graph(ordered, branch);
        const QRxCellGraph surroundings = in_range(ordered, 0, 1);
        if (!path.intersected_with(surroundings).intersected_with(selected).empty())
            extra = extra.united_with(withNeighbours ? surroundings : branch);
        QRxCellGraph off_path;
        // Two neighbouring path cells can bring along the path edge between them; such edges are
        // dropped again.
        copy_graph_without_edges_of(extra, path, off_path);
        extra = off_path;
    }
}

void copy_graph_without_edges_of(const QRxCellGraph& graph, const QRxCellGraph& excluded, QRxCellGraph& out) {
    // All cells are kept, even those left without an edge.
    graph.copy_if([](const CELL*) { return true; },
                  [&](const Edge& edge) { return !excluded.contains(edge); }, out);
}

ExtentSelectionStatus check_extent_selection(const QRxCellGraph& selected, const QRxCellGraph& backSide) {
    return selected.empty() || !backSide.intersected_with(selected).empty() ? kBadSelection : kCellsSelected;
}

}  // namespace qrx
