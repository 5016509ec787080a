#pragma once

namespace VEK {
class BODY;
}

namespace VEK::ops {

enum class BooleanKind {
    Unite = 0,
    Intersect = 1,
    Subtract = 2,
    /// Drops nothing: faces with material on both sides become double-sided.
    NonRegularUnite = 3,
    NonRegularIntersect = 4,
    NonRegularSubtract = 5,
};

struct BooleanOptions {
    /// In the regularised kinds, merge faces on one surface and edges on one curve where the bodies met.
    bool merge = true;
    /// In the regularised kinds, a single-sided open sheet is the half-space behind its normal for the lumps
    /// that it cuts through. Otherwise it has no volume.
    bool sheets_are_half_spaces = false;
    /// Hand the engine only what lies near the tool, where that gives the same result. Cleared to compare the
    /// two.
    bool locally = true;
};

/// Combines `tool` with `blank`, which holds the result; `tool` ends. A tool of another stream is copied
/// over. Solids, reversed solids, sheets, wires and mixtures all take part, and an empty result is a result.
/// Returns whether the blank's point set changed.
/// Fails with `error::kBadArgument`, 18001 or 18008.
bool boolean(BODY* blank, BODY* tool, BooleanKind kind, const BooleanOptions& options = {});

}  // namespace VEK::ops
