#pragma once

#include <functional>

namespace VEK {
class ENTITY;
class FACE;
}  // namespace VEK

namespace VEK::ops {

struct RegulariseOptions {
    /// Remove the faces that have material on both sides.
    bool remove_inner_faces = true;
    /// Merge edges on one curve too, and not only faces.
    bool merge_edges = true;
    /// Where set, only the faces that it accepts are merged.
    std::function<bool(const FACE*)> may_merge;
};

/// Removes what does not carry the shape of a body: inner faces, slits, edges between faces on one surface
/// and vertices between edges on one curve. Edges and vertices with the non-mergeable mark stay. `entity` is
/// a body or a part of one; only its own faces, edges and vertices are removed.
/// Fails with `error::kBadArgument`, `error::kInvalidResult`, `error::kNullInput`, `error::kUnsupported` or
/// `error::kWrongEntityType`.
void regularise(ENTITY* entity, const RegulariseOptions& options = {});

}  // namespace VEK::ops
