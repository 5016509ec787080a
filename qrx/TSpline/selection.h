#pragma once

#include <cstdint>
#include <vector>

#include "platform/tspline/handle.h"
#include "platform/vek/math/outcome.h"
#include "qrx/TSpline/handles.h"
#include "qrx/TSpline/ids.h"

namespace tsx {
/// How a selection changes.
enum ESelectionModifyType : std::int32_t {
    kGrow = 0,
    kShrink = 1,
    kLoop = 2,
    kLoopGrow = 3,
    kLoopShrink = 4,
    kToFaces = 5,
    kToEdges = 6,
    kToVertices = 7,
    kToKind2 = 8,
    kInvert = 12,
    kRange = 13,
};
}  // namespace tsx

/// Selections of a free-form surface's elements. Read-only: read locks only, none held on return.
namespace TSWrapper {

/// Changes the selection in `ids` and answers how many ids it holds then: the result sorted, without
/// duplicates, 0xFFFFFFFF for elements of another kind; a shrink also drops what touches the open border.
/// A change that the library refuses leaves the selection sorted. 0 for a null surface, `ids` untouched.
std::uint32_t ModifySelectionEdges(tspline::Surface* surface, TSplineIdArray& ids,
                                   tsx::ESelectionModifyType type);
std::uint32_t ModifySelectionFaces(tspline::Surface* surface, TSplineIdArray& ids,
                                   tsx::ESelectionModifyType type);
std::uint32_t ModifySelectionVertices(tspline::Surface* surface, TSplineIdArray& ids,
                                      tsx::ESelectionModifyType type);

/// Whether every edge exists on the border; true for none.
bool AreEdgesOnBorder(tspline::Surface* surface, const TSplineIdArray& edges);
/// Appends the vertices that bound the region of the vertices; whether there are any.
bool GetVerticesBorder(tspline::Surface* surface, const TSplineIdArray& vertices, TSplineIdArray& border);
/// Appends the edge loop through the edge, ascending.
VEK::outcome GetEdgeLoop(tspline::Surface* surface, std::uint32_t edge, TSplineIdArray& edges);
/// The vertex and those whose control points coincide with its, grown `steps` times (at least once).
VEK::outcome SelectGrowVertices(tspline::Surface* surface, std::uint32_t* vertex, int steps,
                                TSplineIdArray& vertices);
/// The (2a + 1) x (2b + 1) block of vertices round the vertex along its edges' directions; with a < 1 the
/// 1 x (2b + 1) line along the other direction, with both below 1 none.
VEK::outcome SelectRectVertices(tspline::Surface* surface, std::uint32_t* vertex, int a, int b,
                                TSplineIdArray& vertices);

}  // namespace TSWrapper

namespace tsx {
void GetEdgeLoop(QRxBODY body, TSxEDGE edge, std::vector<TSxEDGE>& loop);
bool GetVerticesBorder(QRxBODY body, const std::vector<TSxVERTEX>& vertices, std::vector<TSxVERTEX>& border);
bool AreEdgesOnBorder(QRxBODY body, const std::vector<TSxEDGE>& edges);
/// Append the grown vertices; whether `out` holds any. The list form empties `out` for their union.
bool SelectGrowVertices(QRxBODY body, const TSxVERTEX& vertex, int steps, std::vector<TSxVERTEX>& out);
bool SelectGrowVertices(QRxBODY body, std::vector<TSxVERTEX>& vertices, int steps,
                        std::vector<TSxVERTEX>& out);
bool SelectRectVertices(QRxBODY body, const TSxVERTEX& vertex, int a, int b, std::vector<TSxVERTEX>& out);
/// Replaces the items by the changed selection of the first item's body and answers their number; 0 with
/// the items as they were when nothing comes of it.
unsigned int ModifySelectionEdges(std::vector<TSxEDGE>& items, ESelectionModifyType type);
unsigned int ModifySelectionFaces(std::vector<TSxFACE>& items, ESelectionModifyType type);
unsigned int ModifySelectionVertices(std::vector<TSxVERTEX>& items, ESelectionModifyType type);
}  // namespace tsx
