/*
 * Forwards the host's ring selection and vertex moves to TSWrapper, turning handles into plain ids
 * on the way in and ids or outcomes back into handles or results on the way out.
 */
#include "qrx/TSpline/moveExports.h"

#include "qrx/TSpline/frames.h"
#include "qrx/TSpline/moves.h"

namespace tsx {

void GetEdgesForExactMode(const TSxEDGE& edge, const QRxBODY& body, std::vector<TSxEDGE>& out) {
    out.clear();
    TSplineIdArray ids;
    TSWrapper::GetEdgesForExactMode(TSWrapper::GetTSplineSurface(body), edge.GetId(), ids);
    frame::append_handles(ids, body, out);
}

HuxResult UpdateVertexPosition(ObeDatabase* database, const std::map<TSxVERTEX, GqGeMatrix3d>& moves,
                               const QRxBODY& body) {
    GqArray<TSWrapper::VertexTransform> transforms;
    for (const auto& [vertex, matrix] : moves) transforms.append({vertex.GetId(), matrix});
    tspline::Surface* surface = TSWrapper::GetTSplineSurface(body);
    // Checked here because MoveVertices answers a null surface with success, so without this test
    // a body that has no surface would report a finished move.
    if (!surface) return frame::failed();
    return qrx::result_from_tspline_outcome(TSWrapper::UpdateVertexPositions(database, surface, transforms));
}

HuxResult UpdateVertexPosition(ObeDatabase* database, tspline::Surface* surface,
                               const std::vector<TSxVERTEX>& vertices, const GqGeMatrix3d& transform) {
    const TSplineIdArray ids = frame::ids_of(vertices);
    // As in the overload above, a null surface passed further down would count as success.
    if (!surface) return frame::failed();
    return qrx::result_from_tspline_outcome(
        TSWrapper::UpdateVertexPosition(database, surface, ids, transform));
}

}  // namespace tsx
