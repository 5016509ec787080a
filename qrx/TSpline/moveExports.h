#pragma once

#include <map>
#include <vector>

#include "platform/gqge/matrix3d.h"
#include "platform/hux/result.h"
#include "platform/tspline/handle.h"
#include "qrx/TSpline/handles.h"

class ObeDatabase;

/// The host's vertex moves of free-form bodies. Each finishes its edit itself.
namespace tsx {

/// The ring of edges through the edge, as edges of the body, in place of what `out` held; the edge alone
/// where no ring can be selected, nothing for a body without a surface.
void GetEdgesForExactMode(const TSxEDGE& edge, const QRxBODY& body, std::vector<TSxEDGE>& out);

/// Moves each vertex by its own matrix; the bodies of the handles are not looked at. The generic failure for
/// a body without a surface.
HuxResult UpdateVertexPosition(ObeDatabase* database, const std::map<TSxVERTEX, GqGeMatrix3d>& moves,
                               const QRxBODY& body);
/// Moves the vertices of a surface by one matrix; the generic failure for a null surface.
HuxResult UpdateVertexPosition(ObeDatabase* database, tspline::Surface* surface,
                               const std::vector<TSxVERTEX>& vertices, const GqGeMatrix3d& transform);

}  // namespace tsx
