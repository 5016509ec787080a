#pragma once

#include <cstdint>
#include <vector>

#include "platform/tspline/drivers.h"
#include "platform/tspline/geometry.h"

/// The grip moves, reflection edits and plane fit of the header layer. Each driver takes its context by
/// value, ends it on every path and answers the outcome; none throws one.
namespace tspline {

/// The plane whose members are all zero: no plane at all, which the mirror discovery takes as no hint.
extern const Plane zeroPlane;

namespace FnGrip {
/// Moves each grip item (kind 4) to the point at the same position of `points`, per surface group. 26 when
/// the counts differ; 25, 14 for items of another kind or missing; 16 for an item without its point. The Sym
/// form moves mirror images too. No repair.
Outcome moveGrip(TopoItemSpan items, const std::vector<Point3>& points, ManipContext context);
Outcome moveGripSym(TopoItemSpan items, const std::vector<Point3>& points, ManipContext context);
}  // namespace FnGrip

namespace FnSymmetry {
/// Moves the plane of one reflection by a row-major 4 x 4 matrix: 3 for the identity (within 1e-15, without a
/// write lock), 6 for an index out of range or a singular matrix. No repair.
Outcome transformReflection(Surface& surface, const double matrix[16], std::uint32_t reflection,
                            ManipContext context);
/// A mirror plane found from two faces (with their edges and vertices for the triplet form), or added about a
/// given plane, as a new reflection. 14 for a missing face, edge or vertex; 6 for a plane whose normal is
/// zero; 16 when the library finds none. `reflection`, when given, is -1 or the new index.
Outcome discoverAxial_FaceFacePair(Surface* surface, std::uint32_t face1, std::uint32_t face2,
                                   ManipContext context, int* reflection, const Plane* plane);
Outcome discoverAxial_Triplets(Surface* surface, std::uint32_t face1, std::uint32_t face2,
                               std::uint32_t edge1, std::uint32_t edge2, std::uint32_t vertex1,
                               std::uint32_t vertex2, ManipContext context, int* reflection,
                               const Plane* plane);
Outcome reflectAxial(Surface* surface, const Plane* plane, bool weld, double tolerance, ManipContext context,
                     int* reflection);
/// Unties the edge, face and vertex items of each surface group from the reflection: 6 for a reflection out
/// of range.
Outcome isolate(TopoItemSpan items, std::uint32_t reflection, ManipContext context);
}  // namespace FnSymmetry

namespace CFnSymmetry {
/// Whether the element (an edge, face, vertex or grip of the lock's surface) is untied from the reflection;
/// false for a lock without a surface, another kind or a missing element.
bool isIsolated(const ChainLock& lock, std::uint32_t reflection, std::uint32_t index, std::uint32_t kind);
}  // namespace CFnSymmetry

namespace CFnSelect {
/// The rings through the edge items (kind 0), group by group; on success `items` holds them (1). 23 for no
/// items; 74, 25 or 14 leave `items` as they were.
Outcome selectRing(Container<TopoItem>& items);
}  // namespace CFnSelect

/// The least-squares plane of the points: 23 for none, the library's failure where they fix no plane. On
/// failure `plane` is the zero plane.
Outcome fitPlaneToPoints(const std::vector<Point3>& points, Plane& plane);

}  // namespace tspline
