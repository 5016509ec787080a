#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "platform/gqge/matrix3d.h"
#include "platform/tspline/geometry.h"
#include "platform/vek/math/outcome.h"
#include "qrx/TSpline/ids.h"

class ObeDatabase;

/// Vertex moves of a free-form surface and the collapsed parts of its border, which they keep together.
namespace TSWrapper {

/// One vertex and the matrix that moves it.
struct VertexTransform {
    std::uint32_t vertex = 0xFFFFFFFF;
    GqGeMatrix3d matrix;
};

/// Appends the ids of the ring through the edge, ascending and each once: the edge alone where no ring can be
/// selected, nothing for a null surface.
void GetEdgesForExactMode(tspline::Surface* surface, std::uint32_t edge, GqArray<EdgeId>& ids);

/// Appends, for each border loop that holds collapsed edges (border edges whose two ends have the same exact
/// limit point within 1e-10 in every homogeneous coordinate), the ids of those edges' end vertices, ascending
/// and each once. An edge with an end that cannot be evaluated is not collapsed. True when `groups` holds any
/// array afterwards.
bool GetCollapsedBorderEdges(tspline::Surface* surface, GqArray<GqArray<EdgeId>>& groups);

/// Appends the grip moves of one vertex: its central grip and its tangent and twist grips that do not follow
/// their centrals, each moved by the matrix (in homogeneous coordinates where its weight is not 1), keeping
/// its weight. A vertex that does not exist adds nothing.
void AddVertexGripMoves(tspline::Surface* surface, std::uint32_t vertex, const GqGeMatrix3d& matrix,
                        std::vector<tspline::TopoItem>& items, std::vector<tspline::Point3>& points);

/// Moves each vertex by its matrix as one edit: a reflection all of whose vertices move has its plane moved
/// and its grips moved plainly; other moved grips take their mirror images along. 0, or 58000 with the
/// surface back as it was (unless an undoable transaction records it). Nothing to move is success with no
/// rebuild.
VEK::outcome MoveVertices(ObeDatabase* database, tspline::Surface* surface,
                          const std::map<std::uint32_t, GqGeMatrix3d>& moves);
/// The vertices by one matrix, or each by its own (the first given for a vertex holds); every vertex of a
/// collapsed border loop that one of them lies on moves with it.
VEK::outcome UpdateVertexPosition(ObeDatabase* database, tspline::Surface* surface,
                                  const GqArray<VertexId>& vertices, const GqGeMatrix3d& matrix);
VEK::outcome UpdateVertexPositions(ObeDatabase* database, tspline::Surface* surface,
                                   const GqArray<VertexTransform>& transforms);

}  // namespace TSWrapper
