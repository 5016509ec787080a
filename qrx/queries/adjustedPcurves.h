#pragma once

#include <vector>

#include "platform/gqge/point2d.h"
#include "platform/obe/allocator.h"
#include "platform/vek/model/fwd.h"
#include "qrx/session/geometryHandles.h"

namespace qrx {

struct LoopAndPCurves {
    LOOP* loop = nullptr;
    ObeVector<COEDGE*> coedges;
    /// One for each coedge, null where it has none. The caller frees each with `delete_pcurve_copy`.
    ObeVector<QRxpcurve> pcurves;
};

/// Appends a record for each loop of the face, whose pcurves are moved by whole periods to join up; `shifted`
/// tells whether any had to be. `low` and `high` become a window round them, with a margin of a hundredth,
/// and `closedLoops` false if a loop runs round the surface. The flags may be null. False for a null face.
bool get_adjusted_pcurves(const QRxFACE& face, std::vector<LoopAndPCurves>& loops, GqGePoint2d& low,
                          GqGePoint2d& high, bool* closedLoops, bool* shifted);

}  // namespace qrx
