#pragma once

#include <memory>

#include "platform/vek/ops/loft/skin.h"

namespace VEK::ops::loft {

/// Matches the sections up and lays the surface through them. It makes no entity.
std::unique_ptr<Skin> skin_of(const LoftDefinition& definition);

/// A new solid or double-sided sheet of `quilt`, which is that of `skin` or a variation of it.
/// Fails with `error::kBadArgument`, `error::kBadLoftBoundary`, `error::kInvalidResult`,
/// `error::kLoftCrossesItself`, `error::kNullInput`, `error::kUnsupported` or `error::kWrongEntityType`.
BODY* body_of(const Skin& skin, const Quilt& quilt);

struct BrokenWire {
    BODY* body;
    /// Where the loft's faces meet, in the same order for all sections.
    std::vector<VERTEX*> vertices;
};

/// A new wire body along a section, with an edge for each face of the loft.
/// Fails with `error::kBadArgument` or `error::kInvalidResult`.
BrokenWire broken_wire(const Skin& skin, std::size_t section);

/// One curve, from 0 to 1, along a chain of coedges.
/// Fails with `error::kEdgeWithoutCurve`.
std::unique_ptr<curve> composite_curve(std::span<COEDGE* const> coedges);

}  // namespace VEK::ops::loft
