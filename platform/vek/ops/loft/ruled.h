#pragma once

#include <span>

#include "platform/vek/math/box.h"
#include "platform/vek/model/sheetDefinitions.h"

// New double-sided sheets of straight lines.
namespace VEK::ops::loft {

/// `distance` is measured square to the edges, so that corners are mitred. A negative one goes the other way.
/// Fails with `error::kBadArgument` or `error::kInvalidResult`.
BODY* ruled_extension(const RuledDefinition& definition, double distance);

/// The pieces start inside `mould`, and are joined where they meet.
/// Fails with `error::kBadArgument`, `error::kFailed`, `error::kInvalidResult`, `error::kNullInput`,
/// `error::kUnsupported` or `error::kWrongEntityType`.
BODY* runoff_sheet(std::span<const RunoffPiece> pieces, const box& mould);

/// The line that lies `fraction` along a piece, with a unit direction.
/// Fails with `error::kBadArgument`, `error::kInvalidResult` or `error::kUnsupported`.
Ruling runoff_ruling(const RunoffPiece& piece, double fraction);

/// The coedges of `sheet` in which `piece` meets the walls.
/// Fails with `error::kBadArgument`, `error::kInvalidResult` or `error::kUnsupported`.
std::vector<COEDGE*> outer_coedges(const BODY* sheet, const RunoffPiece& piece, const box& mould);

/// Fails where `runoff_sheet` cannot lay the lines of the piece.
/// Fails with `error::kBadArgument`, `error::kInvalidResult` or `error::kUnsupported`.
void check_runoff(const RunoffPiece& piece, const box& mould);

}  // namespace VEK::ops::loft
