/*
 * Rolls a partition's kernel history when the host undoes or redoes a transaction or a deletion,
 * and ends the history of a deleted or loaded partition. Undo and Redo of the first two hand a
 * stored state number to RollTo. The bulletins for deletion and load keep in undone_ which side
 * they are on, and their destructors use it to decide whether the history is cleared.
 */
#include "qrx/session/detail/historyBulletins.h"

#include "platform/vek/api/history.h"

namespace {

/// What was done since the last mark stays in the history, as a branch.
void RollTo(HISTORY_STREAM* stream, std::int32_t state_id) {
    const QRxRollCallbackDisable rolling;
    DELTA_STATE* target = nullptr;
    if (!KAPI_HISTORY::get_state_from_id(state_id, target, stream).ok()) return;
    DELTA_STATE* left = nullptr;
    KAPI_HISTORY::set_mark(left, stream).ignore();
    int states_crossed = 0;
    KAPI_HISTORY::roll_to_mark(stream, target, states_crossed).ignore();
}

}  // namespace

QRxTxnBulletin::QRxTxnBulletin(const QRxPartition& partition, const QRxMark& before, const QRxMark& after)
    : ObeTxnBulletin(Obe::DatabaseOf(&partition), Obe::SegmentOf(&partition)),
      stream_(partition.HistoryStream()),
      before_(before.GetIndex()),
      after_(after.GetIndex()) {}

void QRxTxnBulletin::Undo() { RollTo(stream_, before_); }

void QRxTxnBulletin::Redo() { RollTo(stream_, after_); }

QRxUndoDeleteBulletin::QRxUndoDeleteBulletin(const QRxPartition& partition, const QRxMark& before,
                                             const QRxMark& after, QRxBodyChecker* checker)
    : ObeTxnBulletin(Obe::DatabaseOf(&partition), Obe::SegmentOf(&partition)),
      stream_(partition.HistoryStream()),
      before_(before.GetIndex()),
      after_(after.GetIndex()),
      checker_(checker) {}

QRxUndoDeleteBulletin::~QRxUndoDeleteBulletin() {
    // Destroyed while undone, the deletion has no effect left: the partition is back and still
    // needs the stream and the checker.
    if (undone_) return;
    KAPI_HISTORY::clear(stream_).ignore();
    delete checker_;
}

void QRxUndoDeleteBulletin::Undo() {
    // Equal marks mean that the deletion added no state, so there is nothing to roll.
    if (before_ != after_) RollTo(stream_, before_);
    undone_ = true;
}

void QRxUndoDeleteBulletin::Redo() {
    if (before_ != after_) RollTo(stream_, after_);
    undone_ = false;
}

QRxUndoOpenTxnBulletin::QRxUndoOpenTxnBulletin(const QRxPartition& partition)
    : ObeTxnBulletin(Obe::DatabaseOf(&partition), Obe::SegmentOf(&partition)),
      stream_(partition.HistoryStream()) {}

QRxUndoOpenTxnBulletin::~QRxUndoOpenTxnBulletin() {
    if (undone_) QRxUndoOpenTxnBulletin::Abort();
}

void QRxUndoOpenTxnBulletin::Abort() {
    // Setting stream_ to null keeps the destructor from clearing the same history again after an
    // Abort.
    if (stream_) KAPI_HISTORY::clear(std::exchange(stream_, nullptr)).ignore();
}
