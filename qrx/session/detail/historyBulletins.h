#pragma once

#include "platform/obe/transaction.h"
#include "qrx/session/transactablePartition.h"

// The bulletins through which a partition's kernel history follows the host's undo and redo. They hold the
// stream itself: at the time they run, the partition may not exist.

/// A transaction took the history from one state to another.
class QRxTxnBulletin : public ObeTxnBulletin {
public:
    QRxTxnBulletin(const QRxPartition& partition, const QRxMark& before, const QRxMark& after);

    /// The partition's observer has rolled the history back already.
    void Abort() override {}
    void Undo() override;
    void Redo() override;

private:
    HISTORY_STREAM* stream_;
    std::int32_t before_;
    std::int32_t after_;
};

/// A partition was deleted. Its history and its checker end when the deletion can no longer be undone.
class QRxUndoDeleteBulletin : public ObeTxnBulletin {
public:
    QRxUndoDeleteBulletin(const QRxPartition& partition, const QRxMark& before, const QRxMark& after,
                          QRxBodyChecker* checker);
    ~QRxUndoDeleteBulletin() override;

    void Undo() override;
    void Redo() override;

private:
    bool undone_ = false;
    HISTORY_STREAM* stream_;
    std::int32_t before_;
    std::int32_t after_;
    QRxBodyChecker* checker_;
};

/// A partition was loaded. Its history ends when the load is aborted, or undone for good.
class QRxUndoOpenTxnBulletin : public ObeTxnBulletin {
public:
    explicit QRxUndoOpenTxnBulletin(const QRxPartition& partition);
    ~QRxUndoOpenTxnBulletin() override;

    void Abort() override;
    void Undo() override { undone_ = true; }
    void Redo() override { undone_ = false; }

private:
    bool undone_ = false;
    HISTORY_STREAM* stream_;
};
