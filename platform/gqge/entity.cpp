/*
 * Answers questions of kind from a table of parents and directs the memory of entities to a
 * segment or the heap.
 */
#include "platform/gqge/entity.h"

#include "platform/obe/memory.h"

namespace GqGe {
namespace {

/// The kind that `kind` is derived from; a root is its own.
EntityId baseOf(EntityId kind) {
    switch (kind) {
        case kEntity2d:
        case kCurve2d:
            return kEntity2d;
        case kEntity3d:
        case kCurve3d:
        case kSurface:
            return kEntity3d;
        case kLinearEnt2d:
        case kCircArc2d:
        case kEllipArc2d:
        case kNurbCurve2d:
            return kCurve2d;
        case kLine2d:
        case kLineSeg2d:
            return kLinearEnt2d;
        case kLinearEnt3d:
        case kConicArc3d:
        case kSplineEnt3d:
        case kExternalCurve3d:
            return kCurve3d;
        case kLine3d:
        case kLineSeg3d:
            return kLinearEnt3d;
        case kCircArc3d:
        case kEllipArc3d:
            return kConicArc3d;
        case kPolyline3d:
        case kNurbCurve3d:
            return kSplineEnt3d;
        case kPlane:
            return kPlanarEnt;
        // The remaining surfaces, `kPlanarEnt` among them. A new kind of curve needs its own case
        // above, or it counts as a surface.
        default:
            return kSurface;
    }
}

}  // namespace

bool Entity::isKindOf(EntityId kind) const {
    // The climb ends at a match or at a root, which is its own base: a `kLineSeg3d` passes
    // `kLinearEnt3d` and `kCurve3d` and stops at `kEntity3d`.
    EntityId own = type();
    while (own != kind && baseOf(own) != own) own = baseOf(own);
    return own == kind;
}

void* Entity::operator new(std::size_t size) { return GqGeContext::gAllocMem(size); }

void* Entity::operator new(std::size_t size, const ObeMetaType* type, ObeSegment* segment) {
    return segment ? Obe::Allocate(size, segment, type) : operator new(size);
}

void Entity::operator delete(void* memory) { GqGeContext::gFreeMem(memory); }

// The language calls this form when a constructor throws after the matching `new`; without it the
// memory would not be released.
void Entity::operator delete(void* memory, const ObeMetaType*, ObeSegment*) { operator delete(memory); }

}  // namespace GqGe
