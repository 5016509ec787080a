/*
 * Gives the library's tolerance and memory hooks their defaults, so that geometry can be used
 * before a host installs hooks of its own. Array storage goes from allocVec through two hooks in
 * turn down to the segment of the owning object, and comes back through freeVec.
 */
#include "platform/gqge/context.h"

#include <new>

#include "platform/obe/memory.h"

using GqGe::metaTypeIndex;

constinit GqGeTol GqGeContext::gTol;

decltype(GqGeContext::gAllocMem) GqGeContext::gAllocMem = ::operator new;
decltype(GqGeContext::gAllocMemVec) GqGeContext::gAllocMemVec = ::operator new;
// Looks up the segment that holds `near` and allocates there; the type is ignored.
decltype(GqGeContext::gAllocMemNear) GqGeContext::gAllocMemNear = [](std::size_t size, metaTypeIndex,
                                                                     const void* near) {
    return Obe::Allocate(size, Obe::SegmentOf(near));
};
decltype(GqGeContext::gAllocMemNearVector) GqGeContext::gAllocMemNearVector =
    [](std::size_t size, metaTypeIndex type, metaTypeIndex, const void* near) {
        // Calls through the hook and not its default, so replacing gAllocMemNear redirects arrays
        // as well.
        return gAllocMemNear(size, type, near);
    };
decltype(GqGeContext::gSetPartitionFromEntity) GqGeContext::gSetPartitionFromEntity = [](const void*, bool) {
};
decltype(GqGeContext::gSetPartitionFromObeSegmented) GqGeContext::gSetPartitionFromObeSegmented =
    [](const void*) {};
decltype(GqGeContext::gFreeMem) GqGeContext::gFreeMem = Obe::Free;
decltype(GqGeContext::gFreeMemVec) GqGeContext::gFreeMemVec = Obe::Free;

void* GqGeContext::allocVec(std::size_t size, const void* near) {
    return gAllocMemNearVector(size, metaTypeIndex::kArray, metaTypeIndex::kUntyped, near);
}

void GqGeContext::freeVec(void* memory) {
    // Null stops here, so the hook is not called for an array that has no storage.
    if (memory) gFreeMemVec(memory);
}
