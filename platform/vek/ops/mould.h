#pragma once

#include <optional>
#include <vector>

#include "platform/vek/math/outcome.h"
#include "platform/vek/math/vector.h"
#include "platform/vek/model/fwd.h"

// Splitting a mould block into core and cavity along a parting sheet.
namespace VEK::ops {

/// The kernel's numbers for a split that cannot be made. Each has one meaning.
namespace mould_error {
/// A free edge of the parting sheet lies neither on the workpiece's boundary nor on the base.
inline constexpr error_code kLooseSheetEdge = 2;
/// There is no run-off, or the parting sheet does not divide the block into exactly two pieces.
inline constexpr error_code kNotTwoPieces = 10;
/// The base or the workpiece is missing or is no solid.
inline constexpr error_code kNoSolid = 11;
/// The pull direction has no length.
inline constexpr error_code kNoPull = 12;
/// Nothing is left of the workpiece once the base and the inserts are taken from it.
inline constexpr error_code kEmptyBlock = 14;
/// The run-offs and hole patches do not stitch into one sheet.
inline constexpr error_code kSheetNotStitched = 20;
}  // namespace mould_error

/// Why a split failed, about the input entities that it names.
struct MouldProblem {
    /// Of the rich errors of the mould, 0: `first` is a free sheet edge that ends nowhere. Of a boolean, 1:
    /// it failed between `first` and `second`.
    int code = 0;
    bool of_boolean = false;
    ENTITY* first = nullptr;
    ENTITY* second = nullptr;
    std::optional<double> gap;
};

struct MouldInputs {
    BODY* base = nullptr;
    BODY* workpiece = nullptr;
    vector pull;
    std::vector<BODY*> runoffs;
    std::vector<BODY*> hole_patches;
    std::vector<BODY*> inserts;
    /// Edges of the sheets along the part, which must lie on it.
    std::vector<EDGE*> part_edges;
    /// Gaps between the sheets up to this are closed; the stitch tries `initial_stitch_tolerance` first.
    double fixup_tolerance = 0;
    double initial_stitch_tolerance = 0;
    /// Whether to look for free sheet edges that end nowhere.
    bool check_sheet_edges = true;
};

struct MouldHalves {
    BODY* core = nullptr;
    BODY* cavity = nullptr;
};

/// Works on copies: the block is the workpiece less the base and the inserts, and the run-offs and hole
/// patches are stitched into the parting sheet that divides it. The cavity is the piece towards the pull, the
/// core the other; both are new bodies in the default stream, and the inputs stay as they are. Edges of the
/// halves that lie along input edges with the non-mergeable mark get it too. Appends what it finds wrong to
/// `problems` before it fails.
/// Fails with `mould_error::kLooseSheetEdge`, `kNotTwoPieces`, `kNoSolid`, `kNoPull`, `kEmptyBlock` or
/// `kSheetNotStitched`.
MouldHalves split_mould(const MouldInputs& inputs, std::vector<MouldProblem>& problems);

}  // namespace VEK::ops
