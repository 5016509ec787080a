#pragma once

#include "qrx/profiles/selectiveBoolean.h"
#include "qrx/session/handleSet.h"
#include "qrx/sheetmetal/loopIds.h"

namespace qrx {

/// Makes one tool of the bodies that were swept from the loops of a profile, each with its loop id on its
/// lateral faces: what lies in the outer loops and not in their holes. The first body becomes `result`, and
/// the others end. An outside face with several ids counts, for the smallest, only with `countSharedFaces`.
HuxResult BuildFinalToolBody(const ObeVector<QRxBODY>& bodies, const QRxLoopContainmentData& loops,
                             QRxBODY& result, bool countSharedFaces);

/// Adds the cells of the united bodies that make up that tool. A single cell always does.
void SelectToolBodyCells(const QRxBODY& body, const QRxLoopContainmentData& loops, QRxCellSet& cells,
                         bool countSharedFaces);

void GetLateralFacesOfCell(CELL* cell, QRxHandleSet<QRxFACE>& faces);
/// An id that no face of the cell has gets no entry.
void GroupLateralFacesByLoopId(CELL* cell, const QRxLoopIdSet& ids,
                               QRxLoopIdMap<QRxHandleSet<QRxFACE>>& groups);
/// Adds the cells that can be reached from `start` across lateral faces, other than those of the loop itself
/// and of the excluded ones.
void CollectCellsInLoop(CELL* start, unsigned short loopId, const QRxLoopIdSet& excluded, QRxCellSet& cells);

}  // namespace qrx
