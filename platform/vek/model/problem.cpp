/*
 * Gives the words for a problem's number by searching a constant table. The numbers have gaps,
 * running up to 195 for 27 problems, so they cannot serve as indices.
 */
#include "platform/vek/model/problem.h"

#include <algorithm>

namespace VEK {
namespace {

struct Description {
    ProblemId id;
    const char* text;
};

// Each `ProblemId` needs a row here, because `CKEN::text` relies on finding one. The order of rows
// does not matter. Each text continues a sentence that starts with the entity's name.
constexpr Description kDescriptions[] = {
    {ProblemId::kDeadEntity, "is deleted"},
    {ProblemId::kWrongOwner, "does not know its owner"},
    {ProblemId::kWrongStream, "lies in another history stream"},
    {ProblemId::kEmptyContainer, "is empty"},
    {ProblemId::kShellNotConnected, "is not connected"},
    {ProblemId::kShellsTouch, "is shared by two shells"},
    {ProblemId::kForeignNeighbour, "is linked to another body"},
    {ProblemId::kBrokenRing, "is not linked to its neighbours"},
    {ProblemId::kLoopHasGap, "does not end where the next one starts"},
    {ProblemId::kCoedgeWithoutEdge, "is not in the ring of an edge"},
    {ProblemId::kEdgeWithoutVertex, "lacks a vertex"},
    {ProblemId::kEdgeNotListed, "is not listed at its vertex"},
    {ProblemId::kPartnersRunAlike, "joins faces of opposite orientation"},
    {ProblemId::kNoGeometry, "has no geometry"},
    {ProblemId::kBadRange, "has no proper parameter range"},
    {ProblemId::kVertexOffCurve, "lies off the end of its edge"},
    {ProblemId::kEdgeOffSurface, "lies off the surface of its face"},
    {ProblemId::kIrregularCurve, "has a curve that stands still or turns back"},
    {ProblemId::kCurveCrossesItself, "has a curve that crosses itself"},
    {ProblemId::kInvalidFace, "is not a valid face"},
    {ProblemId::kShellInsideOut, "is a void that faces outwards"},
    {ProblemId::kShapeDisagrees, "does not agree with its engine shape"},
    {ProblemId::kLoopsCross, "has loops that cross"},
    {ProblemId::kFaceInsideOut, "has a boundary that runs the wrong way round"},
    {ProblemId::kFacesIntersect, "intersects another face"},
    {ProblemId::kWireEdgesCross, "crosses a wire edge"},
    {ProblemId::kWireEdgesOverlap, "overlaps a wire edge"},
};

}  // namespace

// The result of the search is used without a test for the end, so an `id` without a row must not
// occur. For `kBrokenRing`, number 14, it gives "is not linked to its neighbours". The text is a
// literal that callers must not free.
const char* CKEN::text() const { return std::ranges::find(kDescriptions, id, &Description::id)->text; }

}  // namespace VEK
