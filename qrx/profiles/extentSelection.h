#pragma once

#include <vector>

#include "qrx/graphs/cellGraph.h"
#include "qrx/graphs/extentTypes.h"

// Which cells of a swept tool an extent keeps. The choice goes by the extent marks on the cells' faces, and
// by the cells' order: their distance, in hops, from those at the tool's front. A `component` is one
// connected group of tool cells, whose orders are overwritten; `out` starts empty.
namespace qrx {

enum ExtentSelectionStatus : int {
    kNoToolCells = 0,
    kCellsSelected = 1,
    kNoFrontCell = 2,
    kNoBackCell = 3,
    kNoFromCell = 4,
    kNoToCell = 5,
    /// Nothing is selected, the selection reaches the tool's back, or a limit lies off the way there.
    kBadSelection = 6,
};

/// The cells between those that touch the from face and the to face.
ExtentSelectionStatus select_extent_cells_from_to(const QRxCellGraph& component, FACE* fromFace, FACE* toFace,
                                                  FromToComb combination, QRxCellGraph& out);
/// The cells nearest the front that lie outside the blank for a union, and inside it otherwise.
ExtentSelectionStatus select_extent_cells_by_bool_type(const QRxCellGraph& blankPart,
                                                       const QRxCellGraph& component,
                                                       Extents_BoolType boolType, QRxCellGraph& out);
/// All cells but those at the back and, with `skipNearest`, those at the front.
ExtentSelectionStatus select_extent_cells_by_side_flag(const QRxCellGraph& component, bool skipNearest,
                                                       QRxCellGraph& out);
/// Appends the cells at the front.
ExtentSelectionStatus select_front_cells(const QRxCellGraph& component, std::vector<CELL*>& cells);
/// Runs stage one, which consumes the tool and leaves the blank in cells, and appends the blank's faces that
/// bound each front cell. The caller holds the partition scope.
ExtentSelectionStatus find_blank_faces_at_front_cells(BODY* blank, BODY* tool, ObeVector<QRxFACE>& faces);

/// Adds the cells with the front mark or the back mark, and returns the size of the list. Without any back
/// mark, the cells of the highest order are the back.
int collect_extent_side_cells(const QRxCellGraph& graph, bool front, ENTITY_LIST& cells);
/// Adds the cells that have a face with the from or to mark of `face`, and returns the size of the list; 0
/// for an unmarked face.
int collect_cells_touching_face_kind(const QRxCellGraph& graph, FACE* face, ENTITY_LIST& cells);

void order_cells_from_graph(QRxCellGraph& graph, const QRxCellGraph& seeds);
/// The path's edges get no kinds.
void add_shortest_cell_path(QRxCellGraph& graph, QRxCellGraph& path, CELL* from, CELL* to);
/// With `compact`, the orders that occur are renumbered from 0.
void copy_cell_distance_labels(QRxCellGraph& target, const QRxCellGraph& source, bool compact);
/// Copies the cells whose order lies in the range, which wraps round where `high` is below `low`.
void select_cells_by_distance(const QRxCellGraph& graph, int low, int high, QRxCellGraph& out);
/// Leaves out the cells of that range, except those next to a cell that stays. True, with the whole graph,
/// for a single chain.
bool cut_cells_by_distance(const QRxCellGraph& graph, int low, int high, QRxCellGraph& out);
/// Adds to `extra` each group of cells off `path` that touches it at a selected cell.
void add_side_branches(const QRxCellGraph& graph, const QRxCellGraph& path, const QRxCellGraph& selected,
                       QRxCellGraph& extra, bool withNeighbours);
void copy_graph_without_edges_of(const QRxCellGraph& graph, const QRxCellGraph& excluded, QRxCellGraph& out);
ExtentSelectionStatus check_extent_selection(const QRxCellGraph& selected, const QRxCellGraph& backSide);

}  // namespace qrx
