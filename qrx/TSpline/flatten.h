#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "platform/gqge/plane.h"
#include "platform/hux/result.h"
#include "platform/tspline/geometry.h"
#include "platform/vek/math/outcome.h"
#include "qrx/TSpline/handles.h"
#include "qrx/TSpline/ids.h"

class ObeDatabase;

namespace tsx {
/// Which plane the vertices are flattened onto.
enum class FlattenMode : std::uint32_t {
    /// A plane fitted to the control points of the vertices' grips (also any value but 1 and 2).
    kFitted = 0,
    /// The given plane.
    kGivenPlane = 1,
    /// The given plane's normal, through the mean height of the vertices' limit points.
    kThroughLimitPoints = 2,
};

/// Flattens the vertices, with their mirror images and every vertex of a collapsed border loop they lie on;
/// the generic failure for a body without a surface, an empty list or a plane that cannot be made.
HuxResult FlattenVertices(ObeDatabase* database, FlattenMode mode, QRxBODY body,
                          const std::vector<TSxVERTEX>& vertices, const GqGePlane& plane);
}  // namespace tsx

namespace TSWrapper {

/// Moves the central control point of each vertex onto the plane that the mode chooses, as symmetric grip
/// moves that keep each grip's weight. 0, or 58000 with the surface as it was (unless an undoable transaction
/// records it): for no vertices, a failed move, or a plane that could not be made (the moves are still tried,
/// against the zero plane, which leaves every point where it is).
VEK::outcome FlattenVertices(ObeDatabase* database, tsx::FlattenMode mode, tspline::Surface* surface,
                             const GqArray<VertexId>& vertices, const GqGePlane& plane);
/// The least-squares plane of the control points of every grip of the existing vertices.
bool FitPlaneToVertexGrips(tspline::Surface* surface, const std::set<std::uint32_t>& vertices,
                           tspline::Plane& plane);
/// The given plane's normal through the mean of n . p over the vertices' exact limit points; false, with
/// `out` untouched, where a point cannot be evaluated or there are none.
bool PlaneThroughLimitPoints(tspline::Surface* surface, const std::set<std::uint32_t>& vertices,
                             const GqGePlane& given, GqGePlane& out);

}  // namespace TSWrapper
