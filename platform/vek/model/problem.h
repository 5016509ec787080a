#pragma once

#include <vector>

#include "platform/vek/model/fwd.h"

namespace VEK {

/// What the checker can find wrong. Hosts compare the numbers.
enum class ProblemId {
    kDeadEntity = 1,
    kWrongOwner = 2,
    kWrongStream = 3,
    kEmptyContainer = 4,
    kShellNotConnected = 5,
    kShellsTouch = 6,
    kForeignNeighbour = 7,
    kBrokenRing = 14,
    kLoopHasGap = 15,
    kCoedgeWithoutEdge = 16,
    kEdgeWithoutVertex = 17,
    kEdgeNotListed = 18,
    kPartnersRunAlike = 19,
    kNoGeometry = 41,
    kBadRange = 45,
    kVertexOffCurve = 73,
    kEdgeOffSurface = 74,
    kIrregularCurve = 78,
    kCurveCrossesItself = 79,
    kInvalidFace = 81,
    kShellInsideOut = 106,
    kShapeDisagrees = 150,
    kLoopsCross = 180,
    kFaceInsideOut = 181,
    kFacesIntersect = 192,
    kWireEdgesCross = 194,
    kWireEdgesOverlap = 195,
};

/// One problem that the checker found.
struct CKEN {
    ProblemId id;
    /// Never empty; the one at fault comes first.
    std::vector<ENTITY*> entities;

    int number() const { return static_cast<int>(id); }
    /// What is wrong with the first entity, to follow its name.
    const char* text() const;
};

}  // namespace VEK
