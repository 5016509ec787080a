/*
 * Keeps the marks of ended nested transactions, so that an abort can roll the partition back to
 * the last state before the aborted transaction.
 */
#include "qrx/session/detail/transactableObserver.h"

HuxResult QRxTransactableTxnObserver::OnEnd(const ObeTxn& transaction) {
    const QRxMark reached = partition_->GetMark(/*newBoardTag=*/false);
    if (reached.IsNull()) return {};
    if (transaction.IsOutermost()) {
        nested_marks_.clear();
        partition_->EndOutermostTransaction(reached);
    } else if (nested_marks_.empty() || nested_marks_.back().mark != reached) {
        nested_marks_.push_back({transaction.Id(), reached});
    }
    return {};
}

void QRxTransactableTxnObserver::OnAbort(const ObeTxn& transaction) {
    const QRxRollCallbackDisable rolling;
    // With marks from transactions 5 and 7, an abort of 6 drops the mark of 7 and rolls to that of
    // 5; an abort of 4 drops both and rolls to current_mark_.
    const auto first_aborted = std::ranges::partition_point(
        nested_marks_, [&](const NestedMark& nested) { return nested.transaction < transaction.Id(); });
    const bool none_stays = first_aborted == nested_marks_.begin();
    partition_->AbortToMark(none_stays ? partition_->current_mark_ : std::prev(first_aborted)->mark);
    nested_marks_.erase(first_aborted, nested_marks_.end());
}
