#pragma once

#include <span>
#include <string_view>
#include <vector>

namespace VEK {
class BODY;
class CELL;
}  // namespace VEK

// The cell entities are in platform/vek/model/cellEntities.h.
namespace VEK::ops {

/// The named attributes that stage one puts on faces.
inline constexpr std::string_view kBlankLabel = "sb_blank";
inline constexpr std::string_view kToolLabel = "sb_tool";
inline constexpr std::string_view kBlankVoidLabel = "sb_blank_void";
inline constexpr std::string_view kToolVoidLabel = "sb_tool_void";
/// The named attribute that makes an edge end 2D cells.
inline constexpr std::string_view kSeparationLabel = "sb_separation_edge";

/// Gives `body` cells, in place of any that it has. Any later change of its faces removes them.
/// Fails with `error::kBadArgument`, `error::kNullInput`, `error::kUnsupported` or `error::kWrongEntityType`.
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
