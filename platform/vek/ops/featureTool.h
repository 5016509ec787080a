#pragma once

#include <span>
#include <utility>
#include <vector>

#include "platform/vek/model/fwd.h"

namespace VEK::ops {

/// The solid that a feature has added to its body, or taken from it.
struct FeatureTool {
    BODY* body;
    bool adds;
    /// Faces, edges and vertices of the tool, each with the one of the feature that it is a copy of.
    std::vector<std::pair<ENTITY*, ENTITY*>> originals;
};

/// A new tool for each connected set of `faces`, which belong to one solid; those that add come first. The
/// sets are closed with the surfaces of the faces round them. A set that encloses no volume once closed, or
/// an opening off the faces round it that is not planar, is the caller's mistake (`error::kBadArgument`).
/// Fails with `error::kBadArgument`, `error::kFailed`, `error::kInvalidResult`, `error::kNullInput`,
/// `error::kUnsupported` or `error::kWrongEntityType`.
std::vector<FeatureTool> feature_tools(std::span<FACE* const> faces);

}  // namespace VEK::ops
