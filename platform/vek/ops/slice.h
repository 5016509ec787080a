#pragma once

#include <optional>
#include <vector>

#include "platform/vek/math/vector.h"
#include "platform/vek/model/fwd.h"

namespace VEK::ops {

struct SliceOptions {
    /// Where set, only these faces of the body take part.
    std::optional<std::vector<FACE*>> tool_faces;
    std::optional<std::vector<FACE*>> blank_faces;
    /// Stands for the tool's normal when the wires are directed.
    std::optional<unit_vector> normal;
};

/// A new wire body, in the default stream, of where the faces and wires of two bodies meet; null where they
/// do not. Of faces that coincide it holds the outline, and an isolated point is an edge without a curve. The
/// wires run anticlockwise round the blank's material, seen against the tool's normal. Both bodies stay as
/// they are.
/// Fails with `error::kBadArgument`, `error::kInvalidResult` or `error::kUnsupported`.
BODY* slice(const BODY* tool, const BODY* blank, const SliceOptions& options = {});

/// `slice` with an endless plane for a tool.
/// Fails with `error::kBadArgument`, `error::kInvalidResult` or `error::kUnsupported`.
BODY* planar_slice(const BODY* body, const position& point, const unit_vector& normal);

}  // namespace VEK::ops
