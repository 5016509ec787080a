#pragma once

#include <span>
#include <vector>

#include "platform/vek/math/vector.h"
#include "platform/vek/model/fwd.h"

// Wire bodies. Edges are joined where their ends lie within the tolerance, or within their own. Free edges
// are consumed; those of a body are copied. A chain runs as its earliest edge does, unless the next edge of
// the list joins only that edge's start.
namespace VEK::ops {

/// One body, with a wire for each connected set of the edges. Wires may branch.
/// Fails with `error::kBadArgument`.
BODY* wire_body(std::span<EDGE* const> edges, double tolerance = resabs);

/// A body for each chain of the edges; chains end where the edges branch.
/// Fails with `error::kBadArgument`.
std::vector<BODY*> unbranched_wire_bodies(std::span<EDGE* const> edges, double tolerance = resabs);

/// The straight edges from point to point, which skip a repeated point and close where the last is the first.
/// A single point gives a wire of one edge without a curve.
/// Fails with `error::kBadArgument`.
BODY* polyline_body(std::span<const position> points);

/// Turns a wire round. Its edges stay as they are.
void reverse_wire(WIRE* wire);
/// Makes all coedges of an unbranched wire run as `first` does, or all against it, and orders them so.
/// Fails with `error::kBadArgument` or `error::kUnsupported`.
void direct_wire(WIRE* wire, COEDGE* first, bool against);

/// Takes an edge out of its wire, which may fall apart, into a wire body of its own.
/// Fails with `error::kBadArgument` or `error::kWrongEntityType`.
BODY* unhook_wire_edge(EDGE* edge);

}  // namespace VEK::ops
