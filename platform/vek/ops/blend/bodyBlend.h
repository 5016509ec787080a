#pragma once

#include <span>
#include <vector>

#include "platform/vek/math/outcome.h"
#include "platform/vek/ops/blend/edgeBlend.h"
#include "platform/vek/ops/blend/edgeSequence.h"

// Edge blends on the bodies of the graph. Sizes are in model space.
namespace VEK::ops {

struct SequenceBlend {
    EdgeSequence sequence;
    /// Its chain is left empty, and taken from the sequence.
    EdgeBlend blend;
};

struct BlendedFaces {
    /// For each blend, in the order given.
    std::vector<std::vector<FACE*>> of_sequence;
    /// Each face of a vertex blend, with the vertex that it has replaced.
    std::vector<std::pair<FACE*, VERTEX*>> at_vertex;
    /// Faces of the bodies vanished under the blends.
    bool consumed_faces = false;
};

/// Makes all the blends, in as many bodies as their edges lie in.
/// Fails with `error::kBadArgument`, `error::kBadBlendSize`, `error::kBlendChainNotSmooth`,
/// `error::kBlendCornerFailed`, `error::kBlendEdgeNotManifold`, `error::kBlendEdgeNotSharp`,
/// `error::kBlendNotAttached`, `error::kBlendTooLarge`, `error::kInvalidResult` or `error::kUnsupported`.
BlendedFaces blend_bodies(std::span<const SequenceBlend> blends, const BlendOptions& options);

/// A new sheet body of the faces that `blend_bodies` would make. Nothing else changes.
/// Fails with `error::kBadArgument`, `error::kBadBlendSize`, `error::kBlendChainNotSmooth`,
/// `error::kBlendCornerFailed`, `error::kBlendEdgeNotManifold`, `error::kBlendEdgeNotSharp`,
/// `error::kBlendNotAttached`, `error::kBlendTooLarge` or `error::kUnsupported`.
BODY* preview_blends(std::span<const SequenceBlend> blends, const BlendOptions& options);

/// A blend that cannot be made.
struct Misfit {
    std::size_t index;
    error_code error;
};

/// For blends that have failed together: those that fail on their own too, or else those that do not fit
/// beside the ones before them. The others can be made together. Nothing changes.
/// Fails with `error::kBadArgument`, `error::kBadBlendSize`, `error::kBlendChainNotSmooth`,
/// `error::kBlendCornerFailed`, `error::kBlendEdgeNotManifold`, `error::kBlendEdgeNotSharp`,
/// `error::kBlendNotAttached`, `error::kBlendTooLarge` or `error::kUnsupported`.
std::vector<Misfit> find_misfits(std::span<const SequenceBlend> blends, const BlendOptions& options);

/// An outcome that names the edges of the misfits, and the middle of the first.
/// Fails with `error::kBlendEdgeNotManifold` or `error::kBlendEdgeNotSharp`.
outcome outcome_of(std::span<const Misfit> misfits, std::span<const SequenceBlend> blends);

/// A new sheet body of copies of the blend faces of `result`.
/// Fails with `error::kInvalidResult`.
BODY* sheet_of_blends(const BlendResult& result);

}  // namespace VEK::ops
