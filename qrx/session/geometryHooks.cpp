#include "qrx/session/geometryHooks.h"

#include <tuple>
#include <utility>

#include "platform/gqge/context.h"
#include "platform/obe/segment.h"
#include "qrx/session/partitionLookup.h"
#include "qrx/session/scratchPartitions.h"

bool QRxObeTransientSegmentForGqGe::c_bUseTransientSegment = false;
bool QRxObeUseScratchPartition::c_bUseScratchPartition = false;
bool QRxObeUseScratchPartitionManualClear::c_bUseScratchPartitionManualClear = false;
bool QRxObeUseSpecifiedPartition::c_bUseSpecifiedPartition = false;
ObeRef<QRxPartition> QRxObeUseSpecifiedPartition::c_rSpecifiedPartition;

namespace {

using GqGe::metaTypeIndex;

void* allocate(std::size_t size) { return Obe::Allocate(size, nullptr); }

void* allocate_near(std::size_t size, metaTypeIndex, const void* near) {
    const bool transient = QRxObeTransientSegmentForGqGe::UseTransientSegment();
    return Obe::Allocate(size, transient ? Obe::TransientSegment(Obe::eUntransacted) : Obe::SegmentOf(near));
}

void* allocate_array_near(std::size_t size, metaTypeIndex type, metaTypeIndex, const void* near) {
    return allocate_near(size, type, near);
}

ObeRef<QRxPartition> marked_partition_or(ObeRef<QRxPartition> own) {
    if (QRxObeUseScratchPartition::UseScratchPartition()) return QRxScratchPartition::GetScratchPartition();
    if (QRxObeUseScratchPartitionManualClear::UseScratchPartitionManualClear())
        return QRxScratchPartitionManualClear::GetScratchPartitionManualClear();
    if (QRxObeUseSpecifiedPartition::UseSpecifiedPartition())
        return QRxObeUseSpecifiedPartition::GetSpecifiedPartition();
    return own;
}

void hint_from_entity(const void* entity, bool own_partition) {
    if (!entity) return qrx::GePartitionHint(nullptr, /*push=*/false);
    const ObeRef<QRxPartition> own = qrx::PartitionOfEntity(static_cast<const ENTITY*>(entity));
    qrx::GePartitionHint(own_partition ? own : marked_partition_or(own), /*push=*/true);
}

void hint_from_object(const void* object) {
    if (!object) return qrx::GePartitionHint(nullptr, /*push=*/false);
    qrx::GePartitionHint(marked_partition_or(qrx::PartitionOfObeSegmented(object)), /*push=*/true);
}

/// Puts ours into the geometry library, or puts back those that they replaced.
void exchange_hooks() {
    using Context = GqGeContext;
    auto installed =
        std::tie(Context::gAllocMem, Context::gAllocMemVec, Context::gAllocMemNear,
                 Context::gAllocMemNearVector, Context::gSetPartitionFromEntity,
                 Context::gSetPartitionFromObeSegmented, Context::gFreeMem, Context::gFreeMemVec);
    constexpr void (*kFree)(void*) = Obe::Free;
    static std::tuple saved(&allocate, &allocate, &allocate_near, &allocate_array_near, &hint_from_entity,
                            &hint_from_object, kFree, kFree);
    installed = std::exchange(saved, installed);
}

struct Initialisations {
    ~Initialisations() {
        if (count > 0) exchange_hooks();
    }

    std::uint32_t count = 0;
} initialisations;

}  // namespace

void ObeGeInitialize() {
    if (initialisations.count++ == 0) exchange_hooks();
}

void ObeGeTerminate() {
    if (initialisations.count > 0 && --initialisations.count == 0) exchange_hooks();
}

QRxObeUseSpecifiedPartition::QRxObeUseSpecifiedPartition(ObeRef<QRxPartition> partition)
    : saved_flag_(std::exchange(c_bUseSpecifiedPartition, true)),
      saved_partition_(std::exchange(c_rSpecifiedPartition, partition)) {}

QRxObeUseSpecifiedPartition::~QRxObeUseSpecifiedPartition() {
    c_bUseSpecifiedPartition = saved_flag_;
    c_rSpecifiedPartition = saved_partition_;
}
