#include "qrx/session/scratchPartitions.h"

#include <mutex>

#include "platform/obe/segment.h"
#include "platform/obe/stream.h"
#include "platform/obe/transaction.h"
#include "platform/vek/api/history.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/detail/partitionRegistry.h"
#include "qrx/session/detail/unload.h"
#include "qrx/session/metaTypes.h"
#include "qrx/session/modeler.h"

QRX_DEFINE_META(QRxScratchPartitionBase, QRxPartition, 0, 0xF18, "40E23B3AD511703E10006BA6BBA647B5")
QRX_DEFINE_META(QRxScratchPartition, QRxScratchPartitionBase, 0, 0xF18, "94262349D5113513100060A6BBA647B5")
QRX_DEFINE_META(QRxScratchPartitionManualClear, QRxScratchPartitionBase, 0, 0xF18,
                "9294E379D511753E10006BA6BBA647B5")
QRX_DEFINE_META(QRxScratchPartitionNoClear, QRxScratchPartitionBase, 0, 0xF18,
                "C768C19C5A48D717AE570FABDC2EA893")

class QRxScratchTxnObserver : public ObeTxnObserver {
public:
    explicit QRxScratchTxnObserver(ObeRef<QRxScratchPartitionBase> partition) : partition_(partition) {}

    HuxResult OnEnd(const ObeTxn& transaction) override {
        ClearAfter(transaction);
        return {};
    }
    void OnAbort(const ObeTxn& transaction) override { ClearAfter(transaction); }

private:
    void ClearAfter(const ObeTxn& transaction) {
        if (transaction.IsOutermost()) partition_->Clear();
    }

    ObeRef<QRxScratchPartitionBase> partition_;
};

class QRxScratchTxnObserverTerminator : public ObeTerminator {
public:
    QRxScratchTxnObserverTerminator(ObeSegment* segment, QRxScratchTxnObserver*& observer)
        : ObeTerminator(segment, kOrder), observer_(observer) {}

    void OnTerm(Obe::ESituation) override { delete std::exchange(observer_, nullptr); }

private:
    static constexpr std::uint8_t kOrder = 7;

    QRxScratchTxnObserver*& observer_;
};

namespace {

/// The process's one partition of a class, made on first use and kept in `only`.
template <class Partition>
Partition* only_partition(Partition*& only) {
    static std::once_flag made;
    std::call_once(made, [&only] {
        only = new (ObeMeta<Partition>::Get(), Obe::TransientSegment(Obe::eUntransacted)) Partition(true);
        qrx::detail::at_unload([partition = only] { delete partition; });
    });
    return only;
}

}  // namespace

QRxScratchPartition* QRxScratchPartition::m_pOnlyScratchPartition = nullptr;
QRxScratchPartitionManualClear* QRxScratchPartitionManualClear::m_pOnlyScratchPartitionManualClear = nullptr;

QRxScratchPartitionBase::QRxScratchPartitionBase(bool)
    : QRxPartition(/*transactable=*/false, /*persistent=*/false, /*saveActiveEntsOnly=*/false,
                   /*allowChildTxns=*/false, /*allowPerSegmentRoll=*/false, /*scratch=*/true,
                   /*allowUndoDelete=*/false, /*addToPartitionRegister=*/true, /*addToSegmentMap=*/true,
                   /*withHistoryStream=*/true) {}

void QRxScratchPartitionBase::Clear() {
    CallDeleteCleanupFcn();
    QRxPartitionRegistry& registry = QRxPartitionRegistry::Of(*this);
    registry.Unregister(*this);
    ClearHistoryStream();
    KAPI_HISTORY::create(history_stream_);
    registry.Register(*this, /*addToSegmentMap=*/true);
    if (QRxActivePartition::Get() == ObeRef(this)) SetActive();
}

std::int32_t QRxScratchPartitionBase::MarkState() {
    const QRxSetActivePartition scope{ObeRef(this)};
    DELTA_STATE* state = nullptr;
    std::int32_t id = kNoState;
    if (KAPI_HISTORY::set_mark(state, history_stream_).ok() && state) KAPI_HISTORY::get_state_id(state, id);
    return id;
}

bool QRxScratchPartitionBase::AbortTo(std::int32_t id) const {
    if (!history_stream_ || !KAPI_LEGACY::abort_delta_state(history_stream_).ok()) return false;
    if (id == kNoState) return true;

    DELTA_STATE* state = nullptr;
    if (!KAPI_HISTORY::get_state_from_id(id, state, history_stream_).ok()) return false;
    int states_crossed = 0;
    return !state || KAPI_HISTORY::roll_to_mark(history_stream_, state, states_crossed).ok();
}

void QRxScratchPartitionBase::Merge(HISTORY_STREAM* other) {
    const QRxSetActivePartition scope{ObeRef(this)};
    MarkState();
    DELTA_STATE* state = nullptr;
    KAPI_HISTORY::merge(other, state);
}

void QRxScratchPartitionBase::Merge(ObeRef<QRxPartition> other) {
    if (other.HasTarget()) Merge(other->HistoryStream());
}

QRxScratchPartition::QRxScratchPartition(bool) : QRxScratchPartitionBase(true) { MakeTxnObserver(); }

QRxScratchPartition::~QRxScratchPartition() {
    delete observer_terminator_;
    delete observer_;
}

void QRxScratchPartition::Load(ObeStream& stream) {
    stream.LoadBase();
    MakeTxnObserver();
}

void QRxScratchPartition::MakeTxnObserver() {
    if (!qrx::are_txn_observers_enabled()) return;
    ObeSegment* segment = Obe::SegmentOf(this);
    observer_ = new (segment) QRxScratchTxnObserver(this);
    if (segment) observer_terminator_ = new (segment) QRxScratchTxnObserverTerminator(segment, observer_);
}

ObeRef<QRxScratchPartition> QRxScratchPartition::GetScratchPartition() {
    return only_partition(m_pOnlyScratchPartition);
}

ObeRef<QRxScratchPartitionManualClear> QRxScratchPartitionManualClear::GetScratchPartitionManualClear() {
    return only_partition(m_pOnlyScratchPartitionManualClear);
}

ObeRef<QRxScratchPartitionNoClear> QRxScratchPartitionNoClear::GetScratchPartitionNoClear() {
    static QRxScratchPartitionNoClear* only = nullptr;
    return only_partition(only);
}

namespace qrx {

ObeRef<QRxPartition> CreateExternalAppPartition() {
    ObeSegment* segment = nullptr;
    if (!Obe::CreateTransientSegment(&segment, /*transacted=*/false, Obe::eAcceptTerminators).IsOk())
        return nullptr;
    return new (ObeMeta<QRxScratchPartitionBase>::Get(), segment) QRxScratchPartitionBase(true);
}

void ClearExternalAppPartition(ObeRef<QRxPartition> partition) {
    if (auto* scratch = dynamic_cast<QRxScratchPartitionBase*>(partition.Get())) scratch->Clear();
}

void DeleteExternalAppPartition(ObeRef<QRxPartition> partition) {
    ObeSegment* segment = Obe::SegmentOf(partition);
    if (segment && segment->IsTransient() && !segment->IsBuiltIn()) Obe::DeleteSegment(segment);
}

}  // namespace qrx
