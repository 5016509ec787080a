#pragma once

#include <span>

#include "platform/vek/math/vector.h"
#include "platform/vek/model/fwd.h"

namespace VEK::ops {

/// Points, row after row. Each list of directions is empty, or has one for each row or column.
struct PointGrid {
    std::span<const position> points;
    int columns;
    int rows;
    /// In which each row leaves its first point, and arrives at its last.
    std::span<const unit_vector> row_starts;
    std::span<const unit_vector> row_ends;
    std::span<const unit_vector> column_starts;
    std::span<const unit_vector> column_ends;
};

/// A free face on the bicubic spline through a grid of at least two points each way.
/// Fails with `error::kBadArgument` or `error::kInvalidResult`.
FACE* face_through(const PointGrid& grid);

/// A new single-sided sheet of the straight lines between two coedges. The second is followed in whichever
/// direction, and if closed from whichever point, keeps the lines from crossing.
/// Fails with `error::kBadArgument` or `error::kInvalidResult`.
BODY* ruled_sheet(const COEDGE* first, const COEDGE* second);

}  // namespace VEK::ops
