#pragma once

#include <optional>

#include "platform/mesh/detail/triangleMesh.h"

// Operations on the surfaces and volumes of meshes. The meshes need not be welded or wound consistently. Each
// gives nothing where they cross themselves near the other, or where a mesh that must be closed is not.
namespace PSC {

std::optional<Soup> intersection(const Soup& a, const Soup& b);
std::optional<Soup> difference(const Soup& solid, const Soup& tool);

/// The part of a surface that lies inside `solid`, or outside it.
std::optional<Soup> trim(const Soup& surface, const Soup& solid, bool keep_inside);

/// The surface that a polyline sweeps along a unit vector, long enough to pass through `mesh`.
Soup swept_through(const Soup& mesh, const std::vector<vec3>& polyline, const Vec& direction);
/// The same for a closed polyline, with a cap at each end.
std::optional<Soup> prism_through(const Soup& mesh, std::vector<vec3> outline, const Vec& direction);

}  // namespace PSC
