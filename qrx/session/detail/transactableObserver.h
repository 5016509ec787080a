#pragma once

#include "platform/obe/transaction.h"
#include "qrx/session/transactablePartition.h"

/// Marks a partition's history at the end of each transaction, and rolls it back at an abort.
class QRxTransactableTxnObserver : public ObeTxnObserver {
public:
    explicit QRxTransactableTxnObserver(ObeRef<QRxTransactablePartition> partition) : partition_(partition) {}

    HuxResult OnEnd(const ObeTxn& transaction) override;
    void OnAbort(const ObeTxn& transaction) override;

private:
    /// The state at the end of a nested transaction.
    struct NestedMark {
        std::uint32_t transaction;
        QRxMark mark;
    };

    ObeRef<QRxTransactablePartition> partition_;
    ObeVector<NestedMark> nested_marks_;
};
