#pragma once

#include <cstddef>

#include "platform/gqge/tolerance.h"

namespace GqGe {

/// Tells an allocation hook what the memory is for.
enum class metaTypeIndex { kUntyped, kEntity, kArray };

}  // namespace GqGe

/// The process-wide settings of the geometry library. No hook may be null.
struct GqGeContext {
    /// The tolerance of every comparison that is given none. It has its value before any initialiser runs.
    static GqGeTol gTol;

    static void* (*gAllocMem)(std::size_t size);
    static void* (*gAllocMemVec)(std::size_t size);
    /// Allocates memory that belongs to the object at `near`, and so has to lie in its segment.
    static void* (*gAllocMemNear)(std::size_t size, GqGe::metaTypeIndex type, const void* near);
    static void* (*gAllocMemNearVector)(std::size_t size, GqGe::metaTypeIndex type,
                                        GqGe::metaTypeIndex elementType, const void* near);
    /// Makes a partition current for work on a kernel entity, its own if `ownPartition`; null ends that work.
    static void (*gSetPartitionFromEntity)(const void* entity, bool ownPartition);
    /// Makes a partition current for work on an object in a segment; null ends that work.
    static void (*gSetPartitionFromObeSegmented)(const void* object);
    static void (*gFreeMem)(void* memory);
    static void (*gFreeMemVec)(void* memory);

    /// Storage for the elements of the array at `near`.
    static void* allocVec(std::size_t size, const void* near);
    static void freeVec(void* memory);
};
