#pragma once

#include <optional>
#include <span>
#include <vector>

#include "platform/vek/geometry/simplify.h"
#include "platform/vek/math/vector.h"
#include "platform/vek/model/fwd.h"

namespace VEK::ops {

/// Splits an edge where `other` crosses it, or without one at the point of it that is nearest to `point`.
/// With both, only the crossing nearest to `point` counts. Returns the pieces along the edge, of which `edge`
/// is one; those of a free edge are free. Fails where that leaves one piece.
/// Fails with `error::kBadArgument`, `error::kEdgeWithoutCurve`, `error::kInvalidResult`, `error::kNotFound`,
/// `error::kNullInput`, `error::kUnsupported`, `error::kWrongEntityType` or 18001.
std::vector<EDGE*> split_edge(EDGE* edge, const std::optional<position>& point, const EDGE* other);

/// Takes loops from faces of one body, which then cover what the loops kept out. Fails where that has no end.
/// Fails with `error::kBadArgument`, `error::kUnsupported` or `error::kWrongEntityType`.
void remove_loops(std::span<LOOP* const> loops);

/// A new sheet of a copy of the loop's face, in which a copy of the closed wire body `wire` stands for the
/// loop.
/// Fails with `error::kBadArgument`, `error::kEdgeWithoutCurve`, `error::kFaceWithoutSurface`,
/// `error::kInvalidResult`, `error::kUnsupported` or `error::kWrongEntityType`.
BODY* face_with_loop_replaced(const LOOP* loop, const BODY* wire);

/// A new sheet of that piece of a copy of `face` which holds `point`, once the faces or wires of `cutter`
/// divide it.
/// Fails with `error::kBadArgument`, `error::kFailed`, `error::kInvalidResult`, `error::kNotFound`,
/// `error::kNullInput`, `error::kUnsupported`, `error::kWrongEntityType` or 18001.
BODY* face_trimmed(FACE* face, const position& point, const BODY* cutter);

/// Gives each face and edge of an entity whose spline is analytic that equation instead. Outside a body,
/// where no tolerances can be fitted, only an exact one counts.
/// Fails with `error::kBadArgument`, `error::kEdgeWithoutCurve`, `error::kFaceWithoutSurface` or
/// `error::kInvalidResult`.
void simplify_geometry(ENTITY* entity, const simplify_options& options = {});

}  // namespace VEK::ops
