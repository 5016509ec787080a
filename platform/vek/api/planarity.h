#pragma once

#include <span>

#include "platform/vek/math/outcome.h"
#include "platform/vek/math/vector.h"
#include "platform/vek/model/fwd.h"

// The point is the middle of the edges by length, and a wire or loop runs anticlockwise about the normal.
// Edges on one line lie in many planes, of which one is given.
namespace VEK {

enum class planarity_kind { kTwisted = 0, kStraight = 1, kPlanar = 2 };

namespace KAPI_QUERY {

outcome is_planar(std::span<EDGE* const> edges, planarity_kind& kind, position& point, unit_vector& normal);

}  // namespace KAPI_QUERY

/// These write the plane only when they answer true.
namespace KAPI_LEGACY {

bool is_planar_wire(const WIRE* wire, position& point, unit_vector& normal);
/// False also for a straight wire, which has no plane of its own.
bool get_wire_plane(const WIRE* wire, position& point, unit_vector& normal);
/// Of the wire or loop that the coedge is in.
bool is_coedge_in_planar_wire(const COEDGE* coedge, position& point, unit_vector& normal);

}  // namespace KAPI_LEGACY
}  // namespace VEK

namespace KAPI_LEGACY = VEK::KAPI_LEGACY;
namespace KAPI_QUERY = VEK::KAPI_QUERY;
