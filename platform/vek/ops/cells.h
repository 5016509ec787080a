#pragma once

#include <span>
#include <vector>

namespace VEK {
class BODY;
class CELL;
}  // namespace VEK

// The cell entities are in platform/vek/model/cellEntities.h.
namespace VEK::ops {

/// Gives `body` cells, in place of any that it has. Any later change of its faces removes them.
void attach_cells(BODY* body);

/// For each cell of a body, in order, which of the operands it lies in.
using CellMembership = std::vector<std::vector<bool>>;

/// Stage one of the selective boolean: unites the others into the first body and drops nothing, attaches
/// cells and labels the faces; the first body is the blank and all others are the tool.
CellMembership selective_stage_one(std::span<BODY* const> bodies);

/// Stage two: keeps only the given cells of `body`, then removes its cells and labels. Nothing is merged.
void selective_stage_two(BODY* body, std::span<CELL* const> kept);

/// A new body, in the default stream, of copies of the given cells of one body, which stays as it is.
BODY* copy_cells(std::span<CELL* const> cells);

}  // namespace VEK::ops
