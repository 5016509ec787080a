#pragma once

#include <BOPDS_DS.hxx>
#include <IntTools_Context.hxx>

namespace VEK::engine {

/// Where two faces touch with one normal and curve apart one way and together the other, as where two tori
/// cross with their tubes tangent, their intersection is two branches that cross at that point. The
/// engine's curves there stop short of it, by up to some thousandths, or run from one branch into the next
/// past it; the fuse then joins them in a vertex as wide as the gap, or in a vertex off the point, which a
/// later intersection of the same faces does not meet. Within a few thousandths of such a point the two
/// surfaces lie within a millionth of each other, so that each curve of a pair of faces that comes that near
/// a point of both faces is left where it lies well apart from the other branches and carried on straight to
/// the point. A carried piece that would lie off either face by more than the curve's tolerance, or
/// `resabs`, is not made, and the curve stays as it was. Call it on the engine's curves of face pairs,
/// before it makes edges of them.
void carry_to_tangent_points(BOPDS_DS& data, IntTools_Context& context);

}  // namespace VEK::engine
