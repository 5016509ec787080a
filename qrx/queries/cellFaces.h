#pragma once

#include "platform/vek/model/fwd.h"
#include "qrx/session/handleSet.h"

// For bodies that have cells.
namespace qrxVEK {

/// The cell on one side of `face`, where the other side has none; else null.
CELL* GetCellBoundedByFace(const FACE* face);

/// Adds the faces of a 3D cell.
void GetFacesOfCell(const CELL* cell, QRxHandleSet<QRxFACE>& faces);

/// Adds the faces of the body's 3D cells that have a cell on one side only.
void GetBoundaryFacesOfCells(const BODY* body, QRxHandleSet<QRxFACE>& faces);

}  // namespace qrxVEK
