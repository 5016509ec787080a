#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/tspline/engine/instance.h"

/// Grip moves and mirror symmetry of a surface. Planes are (a, b, c, d) with a x + b y + c z + d = 0 and a
/// unit normal (a, b, c).
namespace tsengine {

using PlaneCoefficients = std::array<double, 4>;

/// The mirror image of a homogeneous point; the weight stays.
Hpoint reflectPoint(const PlaneCoefficients& plane, const Hpoint& point);
/// The foot of a homogeneous point on the plane; the weight stays.
Hpoint projectPoint(const PlaneCoefficients& plane, const Hpoint& point);

/// The grip that is the image of `grip` under the reflection: the same grip for one on the mirror plane,
/// kNone where the image has no grip or the grip is isolated from the reflection.
std::uint32_t mirrorGrip(const SurfaceData& data, const Reflection& reflection, std::uint32_t grip);

/// The twist grips at `vertex` whose keys name the corner that twist key `key` names: faces of other
/// orientations key one corner's twist by either of its sides, each key a grip of its own. Nothing where the
/// corner cannot be told, as at a star.
/// The edge along which a tangent grip runs from its vertex; kNone round a star or for another role.
std::uint32_t tangentEdge(const Mesh& m, std::uint32_t grip);
/// The key of the tangent grip at `vertex` along `edge`, as the extraction names it; kNone if none does.
std::uint32_t tangentKeyAlong(const Mesh& m, std::uint32_t vertex, std::uint32_t edge);
std::optional<std::vector<std::uint32_t>> twistsOfCorner(const Mesh& m, std::uint32_t vertex,
                                                         std::uint32_t key);

/// Moves one grip to a homogeneous point. A tangent or twist grip moved by hand stops following its centrals.
/// A corner's twist that faces of other orientations key by each of its sides moves with its other keys.
/// `ok` is false, and nothing changes, for a grip that does not exist or a point that is not finite or has a
/// weight that is not positive.
bool moveGrip(SurfaceData& data, std::uint32_t grip, const Hpoint& point, bool& ok);
/// The same, and every mirror image of the grip to the mirror image of the point; a grip that lies on a
/// mirror plane stays on it.
bool moveGripSym(SurfaceData& data, std::uint32_t grip, const Hpoint& point, bool& ok);

/// Moves the plane of reflection `index` by the row-major 4 x 4 matrix acting on (x, y, z, 1); no grip moves.
/// `ok` false for a matrix that is not finite or is singular, or an index out of range.
bool transformReflection(SurfaceData& data, const std::array<double, 16>& matrix, std::uint32_t index,
                         bool& ok);

/// Adds the mirror image of the surface across the plane as a new reflection: every face copied with its
/// orientation reversed, grips reflected, creases and hand-placed tangents kept. With `weld`, border vertices
/// within `tolerance` of the plane that a border edge joins to another such vertex are shared by both halves,
/// on the plane. The reflection's index, or -1 with nothing changed.
int reflectAxial(SurfaceData& data, const PlaneCoefficients& plane, bool weld, double tolerance);

/// Finds a mirror symmetry from a pairing of two faces: the pairing is spread over the surface from the
/// faces' links reversed, and holds when one plane maps every grip of the paired elements to its partner
/// within 1e-5 of the surface's size (`hint`, when not null, is the plane to test). The new reflection's
/// index, or -1. From the faces alone every rotation of the second face is tried; a triplet fixes the edge
/// and vertex of each face that are paired.
int discoverFromFaces(SurfaceData& data, std::uint32_t face1, std::uint32_t face2,
                      const PlaneCoefficients* hint);
int discoverFromTriplets(SurfaceData& data, std::uint32_t face1, std::uint32_t face2, std::uint32_t edge1,
                         std::uint32_t edge2, std::uint32_t vertex1, std::uint32_t vertex2,
                         const PlaneCoefficients* hint);

/// Unties elements of one kind (edge, face or vertex) from a reflection. `ok` false for a missing element or
/// a reflection out of range.
bool isolate(SurfaceData& data, std::uint32_t reflection, Kind kind, const std::vector<std::uint32_t>& items,
             bool& ok);

}  // namespace tsengine
