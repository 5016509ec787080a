#pragma once

#include "platform/hux/result.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/math/vector.h"
#include "qrx/graphs/cellGraph.h"

// Selective booleans that go by the cells inside both bodies. The tool is consumed, the caller holds the
// partition scope, and a failure after stage one leaves the blank in cells.
namespace qrx {

/// Stage one, which also adds the edges of the solid cells that lie in both bodies.
HuxResult selective_boolean_union_and_intersection_cells(BODY* blank, BODY* tool, QRxCellGraph& toolPart,
                                                         QRxCellGraph& blankPart, bool& hasCommonSolid,
                                                         ENTITY_LIST& commonEdges);
/// Stage two with the cells of both graphs. Nothing is merged.
HuxResult selective_boolean_stage2_from_graphs(BODY* blank, const QRxCellGraph& toolPart,
                                               const QRxCellGraph& blankPart);

/// Keeps, of each connected part of the blank, one cell that lies in the tool: of those that reach to the
/// front of the plane, the nearest to the plane moved by `depth`. Fails where that leaves nothing.
void selective_boolean_intersection_emboss(outcome& result, BODY** blank, BODY* tool,
                                           const VEK::position& planePoint,
                                           const VEK::unit_vector& planeNormal, double depth);
/// The same, but among several cells it keeps all those that have an original face which looks against the
/// plane's normal or, with `flip`, along it.
void selective_boolean_intersection_emboss_inner_loops(outcome& result, BODY** blank, BODY* tool,
                                                       const VEK::position& planePoint,
                                                       const VEK::unit_vector& planeNormal, double depth,
                                                       bool flip);

/// The first face of the cell that lies in the plane.
bool find_cell_face_on_plane(const VEK::position& point, const VEK::unit_vector& normal, CELL* cell,
                             FACE*& face);

}  // namespace qrx
