#pragma once

#include <list>
#include <utility>

#include "platform/hux/result.h"
#include "platform/obe/allocator.h"
#include "qrx/construction/offsetSettings.h"
#include "qrx/session/handles.h"

// Distances follow the normals of the faces, or go against them where `positiveSense` is clear.
namespace qrx {

using OffsetFaceGroup = std::pair<ObeVector<QRxFACE>, double>;
using OffsetFaceGroups = std::list<OffsetFaceGroup, ObeAllocator<OffsetFaceGroup>>;

/// Offsets each group of faces by its distance. `out` is `body` itself where the faces stay `attached`, and
/// else a new sheet; it is written only on success, and a failure has a diagnosis. `tolerance` is a
/// percentage of the last distance. Unless the offset is exact, the achieved errors are written where both
/// pointers are given.
HuxResult offset_faces(QRxBODY& body, const OffsetFaceGroups& groups, bool attached, bool positiveSense,
                       double tolerance, ApproxOffType approxType, OffsetCompType compType, bool lopFlag,
                       QRxBODY& out, bool& usedThicken, double* maxError, double* minError, bool useBox);

/// The same for all the faces of a sheet. Without `retainLoops` a new sheet has no holes within its faces.
HuxResult offset_sheet(const QRxBODY& sheet, double distance, bool attached, bool positiveSense,
                       bool retainLoops, double tolerance, ApproxOffType approxType, OffsetCompType compType,
                       bool lopFlag, QRxBODY& out, bool& usedThicken, double* maxError, double* minError,
                       bool useBox);

/// Makes a solid of a sheet, in place. With `bothSides` each side gets half the distance.
HuxResult thicken_body(const QRxBODY& sheet, double distance, bool bothSides, bool positiveSense,
                       bool kernelFlag, bool repairSelfIntersections);

}  // namespace qrx
