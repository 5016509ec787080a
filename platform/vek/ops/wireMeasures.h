#pragma once

#include "platform/vek/math/vector.h"
#include "platform/vek/model/fwd.h"

// Integrals along edges. Pending transforms count.
namespace VEK::ops {

/// The area that a closed, flat wire encloses. Fails for any other.
double enclosed_area(const WIRE* wire);

/// The centroid of the entity's edges, by length. Fails when they have none.
position centroid_of_edges(const ENTITY* entity);

}  // namespace VEK::ops
