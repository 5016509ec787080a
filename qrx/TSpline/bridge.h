#pragma once

#include <cstdint>
#include <vector>

#include "platform/gqge/array.h"
#include "platform/hux/result.h"
#include "platform/tspline/handle.h"
#include "platform/tspline/items.h"
#include "qrx/TSpline/handles.h"
#include "qrx/TSpline/ids.h"
#include "qrx/TSpline/tsplineOperation.h"

class ObeDatabase;

namespace tsx {
/// Bridges two sides of the input body's surface: both sides faces (removed, their rims joined) or both
/// border edges, in `segments` rows turned by `rotations`, or only aligns them with `preview`. The four
/// handles give the orientation to use when all four have a body, and on success receive the orientation
/// used. Success, doing nothing, without an input body or surface.
HuxResult BridgeEntities(const std::vector<TSxENTITY>& sideOne, const std::vector<TSxENTITY>& sideTwo,
                         int segments, double rotations, TSxVERTEX& vertexOne, TSxEDGE& edgeOne,
                         TSxVERTEX& vertexTwo, TSxEDGE& edgeTwo, QRxTSpline& operation, bool preview);
}  // namespace tsx

namespace TSWrapper {

/// The bridge status: 0 success (built, or aligned for a preview); 1 the orientation asked for cannot be
/// set; 2 a side empty or edges and faces mixed; 3 rims that do not pair; 4 an invalid surface, overlapping
/// sides or an edit that does not stand; 6 any other refusal. The surface is as it was unless built.
int Bridge(ObeDatabase* database, tspline::Surface* surface, const std::vector<tspline::TopoItem>& side0,
           const std::vector<tspline::TopoItem>& side1, std::uint32_t& vertex0, std::uint32_t& edge0,
           std::uint32_t& vertex1, std::uint32_t& edge1, GqArray<EdgeId>& alignVertices0,
           GqArray<EdgeId>& alignVertices1, GqArray<EdgeId>& alignEdges0, GqArray<EdgeId>& alignEdges1,
           bool& periodic0, bool& periodic1, int segments, double rotations, bool preview);
int BridgeEdges(ObeDatabase* database, tspline::Surface* surface, const GqArray<EdgeId>& side0,
                const GqArray<EdgeId>& side1, std::uint32_t& vertex0, std::uint32_t& edge0,
                std::uint32_t& vertex1, std::uint32_t& edge1, GqArray<EdgeId>& alignVertices0,
                GqArray<EdgeId>& alignVertices1, GqArray<EdgeId>& alignEdges0, GqArray<EdgeId>& alignEdges1,
                bool& periodic0, bool& periodic1, int segments, double rotations, bool preview);
int BridgeFaces(ObeDatabase* database, tspline::Surface* surface, const GqArray<FaceId>& side0,
                const GqArray<FaceId>& side1, std::uint32_t& vertex0, std::uint32_t& edge0,
                std::uint32_t& vertex1, std::uint32_t& edge1, GqArray<EdgeId>& alignVertices0,
                GqArray<EdgeId>& alignVertices1, GqArray<EdgeId>& alignEdges0, GqArray<EdgeId>& alignEdges1,
                bool& periodic0, bool& periodic1, int segments, double rotations, bool preview);

}  // namespace TSWrapper
