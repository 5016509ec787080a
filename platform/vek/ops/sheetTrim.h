#pragma once

#include <span>
#include <vector>

#include "platform/vek/model/fwd.h"

// The steps of a trim: cut, group, and tell the groups apart.
namespace VEK::ops {

/// The faces of `body` in groups that hang together over edges other than `barriers`, in the body's order.
std::vector<std::vector<FACE*>> face_groups(const BODY* body, const ENTITY_LIST& barriers);

/// A new sheet on the analytic surface of a tool of one face, which reaches past all of `blanks`. Null for
/// any other tool.
/// Fails with `error::kBadArgument`, `error::kInvalidResult` or `error::kUnsupported`.
BODY* extended_tool(const BODY* tool, std::span<BODY* const> blanks);

enum class ToolRelation { kOutside = 0, kInside = 1, kAlong = 2 };

struct ToolContact {
    /// A face of the tool, or an edge of one of its wires.
    ENTITY* entity;
    /// Whether the coedge's face leaves it to the front of the tool's face, or to the back.
    ToolRelation relation;
};

/// The faces and wire edges of `tool` in which the edge of `coedge` lies.
/// Fails with `error::kBadArgument`, `error::kFailed`, `error::kNullInput` or `error::kWrongEntityType`.
std::vector<ToolContact> contacts_of(const COEDGE* coedge, const BODY* tool, double tolerance);

/// Whether all of an edge of a face lies on the faces or wires of `tool`.
bool lies_on_tool(const EDGE* edge, const BODY* tool, double tolerance);

/// Merges like faces across those of `edges` that are still in `body`, and like edges at their ends.
/// Fails with `error::kBadArgument`, `error::kInvalidResult`, `error::kNullInput`, `error::kUnsupported` or
/// `error::kWrongEntityType`.
void merge_across(BODY* body, const ENTITY_LIST& edges);

}  // namespace VEK::ops
