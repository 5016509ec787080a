#pragma once

#include <memory>
#include <utility>

#include "platform/gqge/matrix3d.h"

class ObeMetaType;
class ObeSegment;

namespace GqGe {

/// The kinds of entity. The numbers are stored in documents.
enum EntityId {
    kEntity2d = 0,
    kEntity3d = 1,
    kCurve2d = 2,
    kCurve3d = 3,
    kSurface = 4,
    kSplineEnt3d = 5,
    kConicArc3d = 6,
    kCircArc2d = 10,
    kCircArc3d = 11,
    kEllipArc2d = 16,
    kEllipArc3d = 17,
    kLine2d = 18,
    kLine3d = 19,
    kLinearEnt2d = 20,
    kLinearEnt3d = 21,
    kLineSeg2d = 22,
    kLineSeg3d = 23,
    kPolyline3d = 40,
    kNurbCurve2d = 41,
    kNurbCurve3d = 42,
    kExternalCurve3d = 54,
    kPlanarEnt = 100,
    kPlane,
    kCylinder,
    kCone,
    kEllipCone,
    kSphere,
    kTorus,
    kNurbSurface,
    kExternalSurface,
};

/// What curves and surfaces of either dimension share: a kind, and a place on the heap or in a segment.
/// Everything that an entity owns lies in its own segment, so it follows undo. Plain `delete` frees it.
class Entity {
public:
    virtual ~Entity() = default;

    virtual EntityId type() const = 0;
    /// Whether the entity is of this kind or of one derived from it.
    bool isKindOf(EntityId kind) const;

    static void* operator new(std::size_t size);
    /// A null segment is the heap.
    static void* operator new(std::size_t size, const ObeMetaType* type, ObeSegment* segment);
    static void operator delete(void* memory);
    static void operator delete(void* memory, const ObeMetaType* type, ObeSegment* segment);

protected:
    Entity() = default;
    Entity(const Entity&) = default;
    Entity& operator=(const Entity&) = default;
};

/// A new entity in `segment`, or on the heap when that is null.
template <class T, class... Arguments>
std::unique_ptr<T> make(ObeSegment* segment, Arguments&&... arguments) {
    return std::unique_ptr<T>(new (nullptr, segment) T(std::forward<Arguments>(arguments)...));
}

}  // namespace GqGe

class GqGeEntity2d : public GqGe::Entity {};

class GqGeEntity3d : public GqGe::Entity {
public:
    /// The matrix must keep shapes (`isUniScaledOrtho`), unless the entity is linear, planar or a spline.
    virtual GqGeEntity3d& transformBy(const GqGeMatrix3d& matrix) = 0;
};
