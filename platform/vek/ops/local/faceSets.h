#pragma once

#include <functional>
#include <vector>

#include "platform/vek/ops/local/bodyEdit.h"

namespace VEK::ops::local {

/// The faces of one body that a tweak is to change together.
struct FaceSets {
    /// A set is its seeds and the faces that follow them smoothly, up to fences and to blends.
    std::vector<std::vector<FACE*>> sets;
    /// The faces of the blends that rest on the sets. They come off before the tweak, and go on again after
    /// it.
    std::vector<FACE*> blends;

    /// The faces of all the sets.
    std::vector<FACE*> all() const;
};

struct FaceSetRules {
    std::vector<EDGE*> fences;
    /// Without it a blend is a face like any other. So is one that is a seed, or that cannot be taken off.
    bool reblend = true;
    /// Tells the chamfers, where it is set.
    std::function<bool(FACE*)> is_chamfer;
};

/// Fails with `error::kBadArgument`, `error::kBlendNotRemovable`, `error::kNullInput`, `error::kUnsupported`
/// or `error::kWrongEntityType`.
FaceSets find_face_sets(std::span<FACE* const> seeds, const FaceSetRules& rules);

/// Whether `face` is part of a blend.
/// Fails with `error::kBadArgument`, `error::kBlendNotRemovable`, `error::kNullInput`, `error::kUnsupported`
/// or `error::kWrongEntityType`.
bool is_blend(FACE* face, const FaceSetRules& rules);

enum class ReblendStage { BlendsRemoved, FacesTweaked, BlendsRestored };

struct ReblendOptions {
    /// Where it is set, blends that cannot be rebuilt are left out, and this is set; otherwise they are a
    /// failure.
    bool* lost_blends = nullptr;
    bool may_add_vents = true;
    std::function<void(ReblendStage)> on_stage;
};

/// The tweak of the sets' body with their blends taken off and put on again. Runs its own guards.
/// Fails with `error::kBadArgument`, `error::kBlendNotRemovable`, `error::kBlendTooLarge`,
/// `error::kFacesCross`, `error::kNullInput`, `error::kUnsupported` or `error::kWrongEntityType`.
engine::Result tweak_under_blends(const FaceSets& faces, const FaceSetRules& rules,
                                  const SurfaceChanges& changes, const ReblendOptions& options = {});

}  // namespace VEK::ops::local
