#pragma once

#include "platform/hux/result.h"
#include "platform/obe/ref.h"
#include "qrx/attributes/operationMarks.h"
#include "qrx/graphs/cellGraph.h"

class QRxPartition;

// The steps that prepare bodies and cells for a termination. With `surface` the tool is a sheet, and the
// marks that count are those of the edges.
namespace QRxExtentEx {

/// Sets the body flag in the extent mark of every face, and with `surface` of every edge of a face.
void LabelBody(BODY* body, bool surface, qrx::ExtentBodyFlag flag);

/// Adds the flags of each edge's faces to its own. False where there is no such body.
bool LabelEdges(BODY* body);

/// Spreads the from and to marks over the neighbouring faces, or edges, of the cells that come from the same
/// limit body. With `restricted`, those of a solid stay where they are.
void PropagateTerminationLabels(const QRxCellGraph& cells, bool surface, ObeRef<QRxPartition> partition,
                                bool restricted);

/// Drops the solid cells that are found to lie outside `body`.
void RemoveCellsOutsideBody(QRxCellGraph& cells, BODY* body);

/// Copies the cells that are not sheets of a revolve's separator.
void RemoveSplitBodyCells(const QRxCellGraph& source, QRxCellGraph& target);

/// Replaces `blank` by a copy of its skin. The limits that lay on it go over to the marked faces of the copy.
HuxResult CopyBlankForSheet(QRxBODY& blank, QRxFACE& fromFace, QRxFACE& toFace, QRxBODY& fromBody,
                            QRxBODY& toBody, ObeRef<QRxPartition> partition);

}  // namespace QRxExtentEx

namespace qrx {

/// A new graph without those of `removed` that are solid cells.
QRxCellGraph remove_cells_from_graph(const QRxCellGraph& cells, const std::vector<CELL*>& removed);

}  // namespace qrx
