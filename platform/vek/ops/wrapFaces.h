#pragma once

#include <span>
#include <vector>

#include "platform/vek/math/outcome.h"
#include "platform/vek/math/vector.h"
#include "platform/vek/model/fwd.h"

namespace VEK::ops {

/// The wire's first vertex does not project onto the faces along the direction.
inline constexpr error_code kWrapMissesFaces = 119041;

/// Whether a face develops into a plane without stretching: a plane, a circular cylinder or cone.
bool can_be_wrapped(const FACE* face);

/// An edge of a wrapped wire, with the edge of the planar wire and the face that it came from.
struct WrappedEdge {
    EDGE* edge;
    EDGE* progenitor;
    FACE* face;
};

struct WrappedWire {
    BODY* body;
    std::vector<WrappedEdge> edges;
};

/// Lays a planar wire body onto connected faces without stretching. The faces are developed into the wire's
/// plane as a tree joined at shared edges along which their developments agree; the wire's first vertex comes
/// to lie where it projects along `direction` onto the faces, and the wire's plane turns about that point
/// onto the tangent plane there. Each edge is cut where it passes from one face's development to another's,
/// and parts that lie on none are dropped. The result is a new wire body in the default stream; its edges are
/// as long as the parts of the wire that they stand for. `check_crossings` refuses a result that crosses
/// itself. Fails with `kWrapMissesFaces`, `error::kInvalidResult` (a crossing), `error::kBadArgument` (a wire
/// that is not planar, or whose plane holds the direction), `error::kNotFound` (nothing of the wire lies on
/// the faces), `error::kUnsupported` (a face that does not develop) or `error::kWrongEntityType`.
WrappedWire wrap_faces(std::span<FACE* const> faces, const BODY* wire, const unit_vector& direction,
                       bool check_crossings);

}  // namespace VEK::ops
