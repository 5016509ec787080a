/*
 * Keeps a kernel history in step with the host's transactions. When an outermost transaction ends,
 * the state reached is compared with `current_mark_`, a bulletin records the step between them,
 * and the mark moves on. Aborts and rolls go the other way, from a mark back to a kernel state.
 * Where the partition has a board, rolls move it together with the kernel: the board is asked
 * first, then the kernel moves, then the board. The partition without a document is made here too,
 * with a bulletin that follows undo and redo of its creation.
 */
#include "qrx/session/transactablePartition.h"

#include "platform/obe/database.h"
#include "platform/vek/api/history.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/brepBoard.h"
#include "qrx/session/detail/historyBulletins.h"
#include "qrx/session/detail/transactableObserver.h"
#include "qrx/session/detail/unload.h"
#include "qrx/session/metaTypes.h"
#include "qrx/session/modeler.h"

QRX_DEFINE_META(QRxTransactablePartition, QRxPartition, 3, 0xF18, "5C5945F6D5113313100060A6BBA647B5")

namespace {

/// Before the partition's own terminator, which clears the history.
constexpr std::uint8_t kObserverTerminatorOrder = 7;

// Deletes the observer when its segment ends, as no destructor runs then. If the partition is
// deleted earlier, its destructor removes this terminator first, so the observer is deleted once
// either way.
class QRxTransactableTxnObserverTerminator : public ObeTerminator {
public:
    explicit QRxTransactableTxnObserverTerminator(QRxTransactableTxnObserver* observer)
        : ObeTerminator(Obe::SegmentOf(observer), kObserverTerminatorOrder), observer_(observer) {}

    void OnTerm(Obe::ESituation) override { delete observer_; }

private:
    QRxTransactableTxnObserver* observer_;
};

/// The process's partition without a document; null while the transaction that made it is undone.
ObeRef<QRxPartition> transient_partition;

// Both the base class and `partition_` read the global when this is constructed, so the global
// must be set before. Undo empties the global, and the next request makes another partition; redo
// puts this one back.
class QRxTransactablePartitionCreateBulletin : public ObeTxnBulletin {
public:
    QRxTransactablePartitionCreateBulletin() : ObeTxnBulletin(nullptr, Obe::SegmentOf(transient_partition)) {}

    void Undo() override { transient_partition = nullptr; }
    void Redo() override { transient_partition = partition_.Get(); }

private:
    ObeRef<QRxPartition> partition_ = transient_partition;
};

}  // namespace

ObeRef<QRxPartition> qrx::TransientTransactedPartition() {
    if (transient_partition.HasTarget()) return transient_partition;
    transient_partition =
        new (ObeMeta<QRxTransactablePartition>::Get(), Obe::TransientSegment(Obe::eTransacted))
            QRxTransactablePartition(
                /*persistent=*/false, /*saveActiveEntsOnly=*/false, /*allowChildTxns=*/true,
                /*allowPerSegmentRoll=*/false, /*allowUndoDelete=*/false, /*checker=*/nullptr,
                /*addToPartitionRegister=*/true, /*addToSegmentMap=*/true, /*withHistoryStream=*/true);
    // Must follow the assignment above, because the bulletin takes its segment and its partition
    // from the global.
    new QRxTransactablePartitionCreateBulletin;
    // The segment outlasts this library, whose observer and bulletins must not stay in it.
    detail::at_unload([made = transient_partition] {
        // Bulletins go before the partition they refer to. The lambda holds its own reference,
        // since the global may be null after an undo or name a later partition. Undo of deletion
        // is off here, so the delete posts no new bulletin.
        ObeTxnMgr::ClearTxns();
        delete made.Get();
    });
    return transient_partition;
}

bool QRxTransactablePartition::s_bForceBulletinForTransaction = false;
bool QRxRollCallbackDisable::c_bDisabled = false;

// Remembering the former value lets controllers nest: the inner one puts back true, and the outer
// one what it found.
QRxForceBulletinForTransactionController::QRxForceBulletinForTransactionController()
    : was_forced_(QRxTransactablePartition::ForceBulletinForTransaction()) {
    QRxTransactablePartition::SetForceBulletinForTransaction(true);
}

QRxForceBulletinForTransactionController::~QRxForceBulletinForTransactionController() {
    QRxTransactablePartition::SetForceBulletinForTransaction(was_forced_);
}

QRxTransactablePartition::QRxTransactablePartition(bool persistent, bool saveActiveEntsOnly,
                                                   bool allowChildTxns, bool allowPerSegmentRoll,
                                                   bool allowUndoDelete, QRxBodyChecker* checker,
                                                   bool addToPartitionRegister, bool addToSegmentMap,
                                                   bool withHistoryStream)
    : QRxPartition(/*transactable=*/true, persistent, saveActiveEntsOnly, allowChildTxns, allowPerSegmentRoll,
                   /*scratch=*/false, allowUndoDelete, addToPartitionRegister, addToSegmentMap,
                   withHistoryStream),
      checker_(checker) {
    // The observer depends on the history and the board on `allowPerSegmentRoll`, so a partition
    // can have either without the other.
    if (withHistoryStream) MakeTxnObserver();
    if (allowPerSegmentRoll) ConvertToRollablePartition();
}

// Makes no observer; the pointers to it and to its terminator keep their null defaults.
QRxTransactablePartition::QRxTransactablePartition(const ObeStream* stream)
    : QRxPartition(stream), current_mark_(stream), last_board_tag_(0) {}

QRxTransactablePartition::~QRxTransactablePartition() {
    // The terminator goes first, or it could delete the observer a second time when the segment
    // ends.
    delete observer_terminator_;
    delete observer_;
    // Where deletion can be undone, the checker is kept for the bulletin below, which takes it
    // over. If no bulletin is made after all, the member frees it.
    if (!IsAllowUndoDelete()) checker_.reset();
    delete board_.Get();
    if (HasNoHistoryStream() || !IsAllowUndoDelete()) return;

    // Taking the mark closes the open delta, so the last changes belong to a state that an undo
    // can reach.
    if (const QRxMark last = GetMark(/*newBoardTag=*/false); !last.IsNull()) {
        new QRxUndoDeleteBulletin(*this, current_mark_, last, checker_.release());
        Unregister();
        // The history now outlives this object, which must let go of it before the base destructor
        // runs.
        history_stream_ = nullptr;
    }
}

// With observers switched off both pointers stay null, and the deletes in the destructor do
// nothing.
void QRxTransactablePartition::MakeTxnObserver() {
    if (!qrx::are_txn_observers_enabled()) return;
    ObeSegment* segment = Obe::SegmentOf(this);
    observer_ = new (segment) QRxTransactableTxnObserver(this);
    observer_terminator_ = new (segment) QRxTransactableTxnObserverTerminator(observer_);
}

void QRxTransactablePartition::ConvertToRollablePartition() {
    SetFlag(kAllowPerSegmentRoll);
    // A second call keeps the board there is, with the states recorded on it.
    if (!board_.HasTarget())
        board_ = new (ObeMeta<QRxBrepTxnBB>::Get(), Obe::SegmentOf(this)) QRxBrepTxnBB(this);
}

bool QRxTransactablePartition::ValidToBackUp() const { return board_.HasTarget(); }

void QRxTransactablePartition::EndOutermostTransaction(const QRxMark& reached) {
    const ObeDatabase* database = Obe::DatabaseOf(this);
    const bool changed = reached != current_mark_;
    // A changed history is recorded unless a database has undo switched off; a partition without a
    // database counts as recording. An unchanged one is recorded only when forced, and then the
    // undo setting is not asked.
    if (changed ? !database || database->IsUndoEnabled() : ForceBulletinForTransaction())
        new QRxTxnBulletin(*this, current_mark_, reached);
    // Must come after the bulletin, which needs the old mark as its start. It moves on even when
    // no bulletin was posted, so the next one starts from the true state.
    if (changed) current_mark_ = reached;
    if (checker_) checker_->CheckBodies();
}

QRxMark QRxTransactablePartition::GetMark(bool newBoardTag) {
    if (HasNoHistoryStream()) {
        if (!board_.HasTarget()) return {};
        // With 4 as the last tag, a request for a new one gives 5. The board learns of it only
        // through `RecordBrepTxnState`.
        return {this, newBoardTag ? ++last_board_tag_ : board_->GetMostRecentTagId()};
    }
    if (!HistoryStream()) return {};
    DELTA_STATE* state = nullptr;
    if (!IsAtMark() && !KAPI_HISTORY::set_mark(state, HistoryStream()).ok()) return {};
    // Reached with a null `state` when the history was already at a mark and no new one was set;
    // the present mark is then read instead.
    if (!state && !KAPI_HISTORY::get_mark(state, HistoryStream()).ok()) return {};
    return {this, state};
}

bool QRxTransactablePartition::Owns(const QRxMark& mark) const { return mark.GetPartition().Get() == this; }

bool QRxTransactablePartition::AbortToMark(const QRxMark& mark) {
    DELTA_STATE* target = Owns(mark) ? mark.Resolve() : nullptr;
    if (!target) return false;
    const QRxRollCallbackDisable rolling;
    // The outcome is ignored because the roll below decides the result. A false return can
    // therefore still mean that the open delta is gone. The board is not touched here.
    KAPI_LEGACY::abort_delta_state(HistoryStream()).ignore();
    int states_crossed = 0;
    return KAPI_HISTORY::roll_to_mark(HistoryStream(), target, states_crossed).ok() && states_crossed > 0;
}

bool QRxTransactablePartition::RollPossible(const QRxMark& mark) const {
    if (!Owns(mark) || !board_.HasTarget()) return false;
    if (mark.IsInvalidated() && !QRxAllowInvalidatedQRxMarks::IsOn()) return false;
    if (HasNoHistoryStream())
        return mark.GetIndex() == QRxMark::eNullTagId || board_->RollPossible(mark.GetIndex());
    return board_->RollPossible(mark.GetIndex()) && mark.Resolve();
}

/// The open delta becomes a state first, so that it can be reached again.
bool QRxTransactablePartition::RollHistoryTo(DELTA_STATE* state) {
    int states_crossed = 0;
    // The target is tested first, so a missing one leaves the open delta open. Unlike in
    // `AbortToMark`, a roll that crosses no state counts as success.
    return state && !GetMark(/*newBoardTag=*/false).IsNull() &&
           KAPI_HISTORY::roll_to_mark(HistoryStream(), state, states_crossed).ok();
}

bool QRxTransactablePartition::RollToMark(const QRxMark& mark, bool transparent, bool rollBack) {
    QRxBrepTxnBB* board = board_.Get();
    // The board must be asked before the kernel moves; a refusal after that would leave the two at
    // different states.
    if (!Owns(mark) || (board && !board->CanRoll(mark.GetIndex(), transparent, rollBack))) return false;
    if (!HasNoHistoryStream()) {
        // The optional turns callbacks off for a transparent roll alone, and ends with this block,
        // before the board rolls.
        std::optional<QRxRollCallbackDisable> rolling;
        if (transparent) rolling.emplace();
        if (!RollHistoryTo(mark.Resolve())) return false;
    }
    return !board || board->Roll(mark.GetIndex(), transparent, rollBack);
}

bool QRxTransactablePartition::RollToRoot(bool transparent) {
    QRxBrepTxnBB* board = board_.Get();
    if (!IsAllowPerSegmentRoll() || (board && !board->CanRollToRoot(transparent))) return false;
    // Callbacks are off here whether or not the roll is transparent, unlike in `RollToMark`.
    const QRxRollCallbackDisable rolling;
    if (!HasNoHistoryStream()) {
        DELTA_STATE* root = nullptr;
        // Without a history stream `root` stays null, and `RollHistoryTo` then refuses.
        if (HistoryStream()) KAPI_LEGACY::get_empty_root_delta_state(HistoryStream(), root).ignore();
        if (!RollHistoryTo(root)) return false;
    }
    return !board || board->RollToRoot(transparent);
}

void QRxTransactablePartition::RecordBrepTxnState(const QRxMark& mark) {
    if (board_.HasTarget()) board_->NoteState(mark.GetIndex());
}

void QRxTransactablePartition::Merge(HISTORY_STREAM* other) {
    if (!HistoryStream()) return;
    const QRxSetActivePartition active{ObeRef<QRxPartition>(this)};
    // Closes this history's open delta first, which keeps earlier changes apart from what the
    // merge brings in.
    GetMark(/*newBoardTag=*/false);
    DELTA_STATE* state = nullptr;
    KAPI_HISTORY::merge(other, state).ignore();
}

void QRxTransactablePartition::Merge(ObeRef<QRxPartition> other) {
    if (other.HasTarget()) Merge(other->HistoryStream());
}
