/*
 * Evaluates limit points of a T-spline surface through a read lock, and prepares such locks for
 * extraction. A position is first checked against the lock, then put into the library's canonical
 * form, and then goes to one of two evaluators: by element index alone, or by parameters on a
 * face. Refusals before evaluation set the outcome and leave the point as it was.
 */
#include "qrx/TSpline/extractionAccess.h"

namespace TSWrapper {

void LockForExtraction(tspline::ChainLock& out, const tspline::ChainLock& source, bool exact) {
    out = tspline::lockForExtraction(source, exact);
}

void GetSurfacePoint(const tspline::ChainLock& lock, tspline::Outcome& outcome, tspline::SurfacePos position,
                     tspline::Point3& point, double tolerance, std::uint8_t kind) {
    using tspline::Code;
    const tsplines_TSplineSurface s = lock.surface();
    if (!s) {
        outcome = tspline::Outcome(Code::kSurfaceGone);
        return;
    }
    if (!(position.instance == lock.original())) {
        outcome = tspline::Outcome(Code::kForeignPosition);
        return;
    }
    const auto [index, itemKind] = tspline::SurfacePos::toTopoItem(position);
    if (!lock.exists(index, itemKind)) {
        outcome = tspline::Outcome(Code::kMissingItem);
        return;
    }
    // The library rewrites `part` in place, first to canonical form and later, if needed, to a
    // face position, so `canonical` has to be rebuilt from it after each step.
    tsplines_PosPart part{position.s, position.t, position.index, position.aux};
    const tspline::ChainLock own(position.instance);
    if (position.instance.exists()) tsplines_SurfPos_makeCanonical(&part, own.surface());
    tspline::SurfacePos canonical{part.s, part.t, part.index, part.aux, position.instance};
    tsplines_Point p{};
    // An index with both parameters unset names an element, not a place on a face, so it is
    // evaluated without the grid, the tolerance or the kind.
    if (canonical.index != tspline::kNoIndex && canonical.s == tspline::kUnset &&
        canonical.t == tspline::kUnset) {
        outcome = tspline::Outcome(
            tsplines_CFnExtract_getSurfPoint3d(s, canonical.index, &p) ? Code::kDone : Code::kFailed);
        point = {p.x, p.y, p.z, p.w};
        return;
    }
    if (!tspline::SurfacePos::isFacePosition(canonical)) {
        if (position.instance.exists()) tsplines_SurfPos_toFace(&part, own.surface(), tspline::kNoIndex);
        canonical = {part.s, part.t, part.index, part.aux, position.instance};
        if (!tspline::SurfacePos::isFacePosition(canonical)) {
            outcome = tspline::Outcome(Code::kFailed);
            return;
        }
    }
    p = {0, 0, 0, 0};
    const bool found =
        tsplines_Grid_getPoint3d(s, canonical.index, canonical.s, canonical.t, tolerance, kind, &p);
    point = {p.x, p.y, p.z, p.w};
    outcome = tspline::Outcome(found ? Code::kDone : Code::kFailed);
}

}  // namespace TSWrapper
