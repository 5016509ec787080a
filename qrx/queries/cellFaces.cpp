/*
 * Tells the outer faces of a cellular body from those between two cells, by asking which of a
 * face's two sides carry a cell.
 */
#include "qrx/queries/cellFaces.h"

#include "platform/vek/model/cellEntities.h"
#include "qrx/queries/predicates.h"

namespace qrxVEK {

CELL* GetCellBoundedByFace(const FACE* face) {
    if (!face) return nullptr;
    const CFACE* behind = cface_of(face, /*reversed=*/false);
    const CFACE* in_front = cface_of(face, /*reversed=*/true);
    // The negations agree when both sides have a cell or neither has, so only a face with exactly
    // one gets past.
    if (!behind == !in_front) return nullptr;
    return (behind ? behind : in_front)->cell();
}

void GetFacesOfCell(const CELL* cell, QRxHandleSet<QRxFACE>& faces) {
    if (!qrx::is_CELL3D(cell)) return;
    for (const CFACE* side : cell->cfaces()) faces.insert(xqrx::MakeCurrency(side->face()));
}

void GetBoundaryFacesOfCells(const BODY* body, QRxHandleSet<QRxFACE>& faces) {
    if (!body) return;
    // A face between two cells is met once from each; the set holds it once.
    QRxHandleSet<QRxFACE> all;
    for (const CELL* cell : cells_of(body)) GetFacesOfCell(cell, all);
    for (const QRxFACE& face : all)
        if (GetCellBoundedByFace(xqrx::GetPointer(face))) faces.insert(face);
}

}  // namespace qrxVEK
