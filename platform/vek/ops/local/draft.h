#pragma once

#include <vector>

#include "platform/vek/ops/local/faceSets.h"

namespace VEK::ops::local {

/// The sides of a parting tool; the upper one lies along the pull.
enum class PartingSide { Upper, Lower, Both };

struct Draft {
    BODY* body = nullptr;
    Taper taper;
    /// Where empty, the faces beside the fixed edges that do not look along the pull.
    std::vector<FACE*> faces;
    std::vector<EDGE*> fixed_edges;
    /// Splits the faces. Those below it are drafted against the pull, and those without a fixed edge about
    /// it.
    BODY* parting_tool = nullptr;
    /// Where both sides have fixed edges: the side that gets the angle, while the other meets it at the tool.
    PartingSide exact_side = PartingSide::Both;
    bool reblend = false;
};

/// The faces that the draft tapers, before any parting tool splits them, and the blends that it rebuilds.
/// Fails with `error::kBadArgument`, `error::kBlendNotRemovable`, `error::kNullInput`, `error::kUnsupported`
/// or `error::kWrongEntityType`.
FaceSets drafted_faces(const Draft& draft);
/// The edges of the drafted faces, or of the whole body while there are none, that a tapered face can hold.
/// Fails with `error::kUnsupported`.
std::vector<EDGE*> fixable_edges(const Draft& draft);
/// `seed` and the fixable edges that continue it smoothly, in order along the chain.
/// Fails with `error::kBadArgument`, `error::kTaperEdgeTooSteep` or `error::kUnsupported`.
std::vector<EDGE*> fixed_edge_chain(const Draft& draft, EDGE* seed);

/// See `ReblendOptions` for `lost_blends`.
/// Fails with `error::kBadArgument`, `error::kBlendNotRemovable`, `error::kBlendTooLarge`,
/// `error::kFacesCross`, `error::kInvalidResult`, `error::kNullInput`, `error::kTaperWithoutHinge`,
/// `error::kUnsupported`, `error::kWrongEntityType` or 18001.
void apply_draft(const Draft& draft, bool* lost_blends);

}  // namespace VEK::ops::local
