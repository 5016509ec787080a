#pragma once

#include <cstdint>

#include "platform/tspline/geometry.h"

namespace TSWrapper {

/// A second read lock on what `source` holds; with `exact`, the exact extraction settings forced on it.
void LockForExtraction(tspline::ChainLock& out, const tspline::ChainLock& source, bool exact);

/// The limit point at a position of the lock's original instance: 1, or 74 (no surface), 15 (a position of
/// another instance), 14 (no such element), 16 (no point there). `tolerance` and `kind` go to the library.
void GetSurfacePoint(const tspline::ChainLock& lock, tspline::Outcome& outcome, tspline::SurfacePos position,
                     tspline::Point3& point, double tolerance, std::uint8_t kind);

}  // namespace TSWrapper
