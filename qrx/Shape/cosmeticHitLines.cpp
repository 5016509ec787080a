#include "qrx/Shape/cosmeticHitLines.h"

#include "platform/gqge/curve3d.h"
#include "qrx/construction/wires.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/deletion.h"

namespace {
constexpr HuxError kCurveWithoutEnds{"Shape/cosmeticHitLines", 0xE0120155, 0};
}

QRxCosmeticHitLines::QRxCosmeticHitLines(const QRxBODY& first, const QRxBODY&, double, double, double, bool,
                                         EHitLineType, QRxTagManager* tagManager)
    : QRxShape(tagManager), lines_(first) {}

HuxResult QRxCosmeticHitLines::AddLine(const GqGeCurve3d& curve) {
    ObeVector<GqGePoint3d> ends(2);
    if (!curve.hasStartPoint(ends[0]) || !curve.hasEndPoint(ends[1])) return kCurveWithoutEnds;
    QRxBODY line;
    HUX_RETURN_UNLESS_OK(qrx::build_wire(ends, line, qrx::PartitionOf(lines_)));
    const HuxResult united = qrx::unite_wires(line, lines_);
    if (!united.IsOk()) qrx::delete_entity(line);
    return united;
}

HuxResult QRxCosmeticHitLines::compute(const ObeVector<GqGeCurve3d*>& curves) {
    const QRxSetActivePartition scope(lines_);
    HuxResult first;
    for (const GqGeCurve3d* curve : curves) {
        if (!curve) continue;
        const HuxResult added = AddLine(*curve);
        if (first.IsOk()) first = added;
    }
    return first;
}
