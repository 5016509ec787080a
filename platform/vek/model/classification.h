#pragma once

#include <vector>

#include "platform/vek/math/vector.h"
#include "platform/vek/model/fwd.h"

// The answers of the kernel's queries.
namespace VEK {

/// How two faces meet at one point of their edge.
enum class point_convexity {
    kUnknown = 0,
    kConvex = 1,
    kConcave = 2,
    kTangentConvex = 3,
    kTangentConcave = 4,
    kTangentFlat = 5,
    kKnifeConvex = 6,
    kKnifeConcave = 7,
};

/// How they meet along all of it. An edge that has not just two faces is `kUnknown`.
enum class edge_convexity { kUnknown = 0, kKnife = 1, kTangent = 2, kMixed = 3, kConvex = 4, kConcave = 5 };

enum class loop_class {
    kOuter = 0,
    kHole = 1,
    /// These run once round a periodic surface, in u or in v, and bound the face in pairs.
    kRoundU = 2,
    kRoundV = 3,
    kApex = 4,
    kUnknown = 5,
};

enum class shell_type { kOuter = 0, kOpen = 1, kVoid = 2 };

enum class point_containment { kUnknown = 0, kInside = 1, kOnBoundary = 2, kOutside = 3 };

/// How an edge lies to another edge, to a face or to a body.
enum class edge_overlap_type {
    kApart = 0,
    kTouchesEdge = 1,
    kPartlyOnEdge = 2,
    kWithinEdge = 3,
    kContainsEdge = 4,
    kCoincidesWithEdge = 5,
    kInsideFace = 6,
    /// All of it is on the face, and some or all on the face's boundary.
    kAlongFaceBoundary = 7,
    kPartlyOnFace = 8,
    kTouchesFace = 9,
    kInsideBody = 10,
    /// Any other contact with the body.
    kMeetsBody = 11,
    kOnBody = 12,
};

enum class fan_kind {
    /// It ends at an edge of three or more faces.
    kBranching = 0,
    kClosed = 1,
    kOpen = 2,
};

/// Faces that follow one another round a vertex, clockwise as seen against the first one's normal.
struct face_fan {
    fan_kind kind;
    std::vector<FACE*> faces;
};

/// A point of an entity, and the vertex, edge or face that it lies in.
struct closest_approach {
    position point;
    ENTITY* entity = nullptr;
};

enum class signature_kind { kVertex = 0, kEdge = 1, kFace = 2 };

}  // namespace VEK
