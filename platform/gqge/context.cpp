#include "platform/gqge/context.h"

#include <new>

using GqGe::metaTypeIndex;

constinit GqGeTol GqGeContext::gTol;

decltype(GqGeContext::gAllocMem) GqGeContext::gAllocMem = ::operator new;
decltype(GqGeContext::gAllocMemVec) GqGeContext::gAllocMemVec = ::operator new[];
decltype(GqGeContext::gAllocMemNear) GqGeContext::gAllocMemNear = [](std::size_t size, metaTypeIndex,
                                                                     const void*) { return gAllocMem(size); };
decltype(GqGeContext::gAllocMemNearVector) GqGeContext::gAllocMemNearVector =
    [](std::size_t size, metaTypeIndex, metaTypeIndex, const void*) { return gAllocMemVec(size); };
decltype(GqGeContext::gSetPartitionFromEntity) GqGeContext::gSetPartitionFromEntity = [](const void*, bool) {
};
decltype(GqGeContext::gSetPartitionFromObeSegmented) GqGeContext::gSetPartitionFromObeSegmented =
    [](const void*) {};
decltype(GqGeContext::gFreeMem) GqGeContext::gFreeMem = ::operator delete;
decltype(GqGeContext::gFreeMemVec) GqGeContext::gFreeMemVec = ::operator delete[];

void* GqGeContext::allocVec(std::size_t size, const void* near) {
    return gAllocMemNearVector(size, metaTypeIndex::kArray, metaTypeIndex::kUntyped, near);
}

void GqGeContext::freeVec(void* memory) {
    if (memory) gFreeMemVec(memory);
}
