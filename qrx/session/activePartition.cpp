#include "qrx/session/activePartition.h"

#include "platform/host/sessionInterfaces.h"
#include "platform/hux/profiler.h"
#include "platform/obe/accessScopes.h"
#include "platform/vek/api/history.h"
#include "qrx/session/partition.h"

namespace {

constexpr std::wstring_view kKernelOperations = L"Zodu Operations";

HuxTimerMonitor kernel_timer(HuxTimerMonitor::Kind::kModelling, kKernelOperations, /*published=*/true);
const HuxProfiler kernel_profiler(kKernelOperations);

ObeRef<QRxPartition> active_partition;

bool host_is_multi_threaded() {
    const auto* threading = EKxFind<EKxMultiThreadUtil>();
    return threading && threading->IsMultiThreaded();
}

void make_stream_default(ObeRef<QRxPartition> partition) {
    if (partition.HasTarget()) partition->SetActive();
}

/// The default stream is the thread's own, so a thread's first scope sets it even for the active partition.
void switch_to(ObeRef<QRxPartition> partition) {
    HISTORY_STREAM* stream = nullptr;
    KAPI_HISTORY::get_default(stream);
    if (partition != active_partition || !stream) QRxActivePartition::Set(partition);
}

}  // namespace

ObeRef<QRxPartition> QRxActivePartition::Get() { return active_partition; }

void QRxActivePartition::Set(ObeRef<QRxPartition> partition) {
    active_partition = partition;
    make_stream_default(partition);
}

QRxSetActivePartition::QRxSetActivePartition(ObeRef<QRxPartition> partition) : saved_(active_partition) {
    if (host_is_multi_threaded()) {
        make_stream_default(partition);
        return;
    }
    switch_to(partition);
    kernel_timer.Start();
}

QRxSetActivePartition::QRxSetActivePartition(const ENTITY* entity)
    : QRxSetActivePartition(qrx::PartitionOfEntity(entity)) {}

QRxSetActivePartition::QRxSetActivePartition(const QRxEntityHandle& entity)
    : QRxSetActivePartition(qrx::PartitionOf(entity)) {}

QRxSetActivePartition::~QRxSetActivePartition() {
    const ObePreventLanternChecks allowed_in_viewer;
    if (host_is_multi_threaded()) return;
    switch_to(saved_);
    kernel_timer.Stop();
}
