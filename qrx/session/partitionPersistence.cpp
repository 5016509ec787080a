// The records of QRxPartition and QRxTransactablePartition.

#include "platform/host/fileInterfaces.h"
#include "platform/hux/exception.h"
#include "platform/obe/data.h"
#include "platform/vek/api/history.h"
#include "platform/vek/model/entityList.h"
#include "qrx/ObeZodu/entityWrapper.h"
#include "qrx/ObeZodu/obeFile.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/brepBoard.h"
#include "qrx/session/detail/historyBulletins.h"
#include "qrx/session/detail/partitionRegistry.h"
#include "qrx/session/detail/restore.h"
#include "qrx/session/scratchPartitions.h"

namespace {

constexpr HuxError kSaveFailed{"metaQRxPartition", 0xE0120140, 193};
constexpr HuxError kRestoreFailed{"metaQRxPartition", 0xE0120141, 245};
constexpr HuxError kRestoreOfVersion0Failed{"metaQRxPartition", 0xE0120141, 384};
constexpr HuxError kRestoreOfVersion1Failed{"metaQRxPartition", 0xE0120141, 461};
constexpr HuxError kVersion0Unreadable{"metaQRxTransactablePartition", 0xE00203ED, 181};

constexpr char kProduct[] = "Talvern";
constexpr double kUnits = 10.0;
/// That of the kernel data in records that do not state theirs.
constexpr std::int32_t kFirstFileVersion = 6;

outcome SaveHistory(ObeStream& stream, const HISTORY_STREAM* history, bool active_only) {
    ObeZoduStream kernel_data(stream);
    ObeFile file(&kernel_data);
    const qrx::vek_interrupt_disabler uninterrupted;
    return KAPI_SAVE(&file, kProduct, kUnits, 0, 0).execute_save(history, active_only);
}

/// A new stream, or null. A block of plain entities gives a stream that holds them.
HISTORY_STREAM* RestoreHistory(ObeStream& stream, std::int32_t file_version) {
    const ObePreventLanternChecks loading;
    const QRxSetActivePartition active(QRxScratchPartition::GetScratchPartition());
    const ObeZoduEntityWrapper::FileVersionScope restoring(file_version);

    HISTORY_STREAM* previous = nullptr;
    HISTORY_STREAM* fresh = nullptr;
    if (!KAPI_HISTORY::get_default(previous).ok() || !KAPI_HISTORY::create(fresh).ok()) return nullptr;
    KAPI_HISTORY::set_default(fresh).ignore();

    ObeZoduStream kernel_data(stream);
    ObeFile file(&kernel_data);
    KAPI_RESTORE restore(&file);
    ENTITY_LIST entities;
    VEK::vek_array<HISTORY_STREAM*> restored;
    VEK::vek_array<DELTA_STATE*> states;
    const bool succeeded = qrx::run_restore(restore, entities, restored, states).ok();

    KAPI_HISTORY::set_default(previous).ignore();
    if (succeeded && restored.empty()) return fresh;
    KAPI_HISTORY::clear(fresh).ignore();
    return succeeded ? restored.front() : nullptr;
}

}  // namespace

void QRxPartition::Save(ObeStream& stream) {
    stream.SaveBase();
    stream << kCurrentFileVersion;
    if (!history_stream_ || !IsPersistent()) return;

    const auto reset_flag = [this] { SetSaveActiveEntsOnlyOnNextSave(IsSaveActiveEntsOnly()); };
    if (!SaveHistory(stream, history_stream_, IsSaveActiveEntsOnlyOnNextSave()).ok()) {
        reset_flag();
        HuxException::Throw(kSaveFailed);
    }
    // The board's record, which may come later, goes by the same flag.
    stream.AfterSave(reset_flag);
}

void QRxPartition::Load(ObeStream& stream) {
    stream.LoadBase();
    stream >> file_version_;
    StartAfterLoad(stream, kRestoreFailed);
}

void QRxPartition::LoadMigrate(ObeStream& stream) {
    stream.LoadBase();
    const bool is_first_version = stream.StoredVersion() == 0;
    file_version_ = is_first_version ? kFirstFileVersion : stream.Read<std::int32_t>();
    // Partitions of those versions always had a stream, and were always registered.
    UnsetFlag(kHasNoHistoryStream);
    SetFlag(kAddToPartitionRegister | kAddToSegmentMap);
    StartAfterLoad(stream, is_first_version ? kRestoreOfVersion0Failed : kRestoreOfVersion1Failed);
}

void QRxPartition::StartAfterLoad(ObeStream& stream, const HuxError& restoreFailure) {
    SetSaveActiveEntsOnlyOnNextSave(IsSaveActiveEntsOnly());
    if (!HasNoHistoryStream()) {
        if (!IsPersistent()) {
            KAPI_HISTORY::create(history_stream_).ignore();
        } else if (history_stream_ = RestoreHistory(stream, file_version_); !history_stream_) {
            HuxException::Throw(restoreFailure);
        }
    }
    if (HasNoHistoryStream() || history_stream_) MakeTerminator();
    SealIfTransactable();
    if (IsAddToPartitionRegister())
        QRxPartitionRegistry::Of(*this).RegisterLoaded(*this, history_stream_, IsAddToSegmentMap());
}

void QRxTransactablePartition::Save(ObeStream& stream) const {
    stream.SaveBase();
    if (IsPersistent()) stream << ObeTypeCodeOf<QRxMark>() << current_mark_ << board_ << last_board_tag_;
}

void QRxTransactablePartition::Load(ObeStream& stream) {
    stream.LoadBase();
    if (IsPersistent()) {
        stream.Read<ObeTypeCode>();
        stream >> current_mark_ >> board_ >> last_board_tag_;
    } else {
        StartTransientAfterLoad();
    }
    ObserveLoadedHistory();
}

void QRxTransactablePartition::LoadMigrate(ObeStream& stream) {
    if (stream.StoredVersion() == 0) HuxException::Throw(kVersion0Unreadable);
    stream.LoadBase();
    if (IsPersistent()) {
        QRxMarkOld mark;
        stream >> mark >> board_;
        current_mark_ = mark;
        last_board_tag_ = QRxMark::eNullTagId;
    } else {
        StartTransientAfterLoad();
    }
    ObserveLoadedHistory();
}

void QRxTransactablePartition::StartTransientAfterLoad() {
    current_mark_ = {};
    last_board_tag_ = QRxMark::eNullTagId;
    if (IsAllowPerSegmentRoll()) ConvertToRollablePartition();
}

void QRxTransactablePartition::ObserveLoadedHistory() {
    if (HasNoHistoryStream()) return;
    MakeTxnObserver();
    new QRxUndoOpenTxnBulletin(*this);
}

void QRxTransactablePartition::FixPtrs(ObeMetaContext& context) {
    context.FixBasePtrs();
    ObeFixPtrsData(&current_mark_, context);
    ObeFixPtrsData(&board_, context);
}

void QRxTransactablePartition::FixPtrsMigrate(ObeMetaContext& context) { FixPtrs(context); }

HuxResult QRxTransactablePartition::PostRestoreMigrate(ObeMetaContext& context) {
    HUX_RETURN_UNLESS_OK(context.PostRestoreBase());
    auto* graphics = EKxFind<EKxRemoveVEKDataFromGraphicsSegmentUtil>();
    if (graphics && context.StoredVersion() == 1) graphics->RemoveVEKData(Obe::SegmentOf(this), this);
    return {};
}
