/*
 * Brings up the kernel and the sheet-metal toolkit for the process, and takes the kernel down
 * again, behind a count of starts. The start that raises the count from 0 to 1 does the work, and
 * its order matters: the kernel must run before the partitions, options and toolkit that build on
 * it are set up. A kernel found running is noted, and `stop_modeler` then leaves it alone.
 */
#include "qrx/session/modeler.h"

#include "platform/bendkit/session.h"
#include "platform/host/sessionInterfaces.h"
#include "platform/hux/messages.h"
#include "platform/hux/text.h"
#include "platform/hux/util.h"
#include "platform/obe/transaction.h"
#include "platform/os/floatingPoint.h"
#include "platform/os/modules.h"
#include "platform/vek/api/modeler.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/detail/unload.h"
#include "qrx/session/preferences.h"
#include "qrx/session/saveVersion.h"
#include "qrx/session/scratchPartitions.h"

namespace {

int start_count = 0;
// Not reset, so once a running kernel has been found, no later stop in this process ends it.
bool started_elsewhere = false;
bool txn_observers_enabled = true;

void report_kernel_signal(int signal) {
    Hux::BugAlertBox(L"VEK exception handler is triggered unexpectedly for signal " +
                         std::to_wstring(signal) +
                         L", please report a modeling bug and we will work with VEK team if needed.",
                     /*modal=*/true, nullptr);
    if (auto* analytics = EKxFind<EKxKVTUtil>()) analytics->ReportSignal(signal);
}

/// Pending messages and the undo list may hold the library's diagnoses and bulletins.
void withdraw_from_lower_layers() {
    // `report_kernel_signal` is code of this library, so the kernel must let go of its address
    // before the library is unloaded.
    KAPI_MODELER::set_signal_handlers_callback(nullptr);
    HuxMessages::Take();
    ObeTxnMgr::ClearTxns();
}

void start_kernel() {
    KAPI_MODELER::init();
    const bool in_viewer = HuxUtil::IsLantern();
    // The DLL directory holds for the whole process, so this one is in force only while the kernel
    // starts.
    if (in_viewer) SetDllDirectory(Hux::MakeNarrowString(HuxUtil::GetThisHuxDirectoryName()));
    KAPI_MODELER::start();
    if (in_viewer) SetDllDirectory("");
}

void set_kernel_options(const QRxZoduPreferences& preferences) {
    using namespace VEK::KAPI_LEGACY;
    delete_forward_states_option.set(false);
    d3_checks_option.set(true);
    lop_repair_self_int_option.set(1);
    lop_check_invert_option.set(0);
    debug_absolute_addresses_option.set(true);
    revert_61_annotations_option.set(true);
    if (preferences.GetLopTolerantHot() != 0) res_near_tangent_option.set(preferences.GetResNearTangent());
    fixup_ellipse_option.set(true);
    if (preferences.GetUseMultithreadedVEK() == 0) KAPI_MODELER::set_threading_options({.max_threads = 1});
}

}  // namespace

void qrx::start_modeler(bool txn_observers) {
    if (++start_count != 1) return;
    // Read only by a call that starts the session; nothing turns the observers on again.
    if (!txn_observers) txn_observers_enabled = false;

    KAPI_MODELER::set_signal_handlers_callback(report_kernel_signal);
    if (KAPI_MODELER::is_started())
        started_elsewhere = true;
    else
        start_kernel();
    os::set_default_floating_point_mode();

    QRxActivePartition::Set(QRxScratchPartition::GetScratchPartition());
    const QRxSetActivePartition scope(QRxActivePartition::Get());
    QRxScratchPartitionManualClear::GetScratchPartitionManualClear();
    QRxScratchPartitionNoClear::GetScratchPartitionNoClear();
    reset_current_save_file_version();
    set_kernel_options(QRxUtil::GetPreferences()->GetZoduPreferences());
    BK::start_bendkit();
    detail::at_unload(withdraw_from_lower_layers);
}

void qrx::stop_modeler() {
    // The zero test comes first, so an unmatched call cannot take the count to -1. After two
    // starts, the first stop lowers the count to 1 and returns, and the second reaches 0 and goes
    // on.
    if (start_count == 0 || --start_count != 0 || started_elsewhere) return;
    const QRxSetActivePartition scope(QRxScratchPartition::GetScratchPartition());
    KAPI_MODELER::stop();
    KAPI_MODELER::terminate();
}

bool qrx::are_txn_observers_enabled() { return txn_observers_enabled; }
