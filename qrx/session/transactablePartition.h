#pragma once

#include "qrx/session/mark.h"
#include "qrx/session/partition.h"
#include "qrx/session/valueScope.h"

class ObeTerminator;
class QRxBrepTxnBB;
class QRxTransactableTxnObserver;

/// The host's check of a partition's bodies. A segment that ends runs no destructors, so place a checker in
/// its partition's segment unless the partition is going to be deleted.
class QRxBodyChecker : public ObeSegmented {
public:
    virtual ~QRxBodyChecker() = default;

    /// Called at the end of every outermost transaction.
    virtual void CheckBodies() = 0;
};

/// A partition whose kernel history follows the host's transactions, undo and redo. Create it inside a
/// transaction: the state at the end of that one is the first that undo and abort can return to.
class QRxTransactablePartition : public QRxPartition {
public:
    /// Takes over `checker`, which may be null. With `allowPerSegmentRoll` the partition gets a board.
    QRxTransactablePartition(bool persistent, bool saveActiveEntsOnly, bool allowChildTxns,
                             bool allowPerSegmentRoll, bool allowUndoDelete, QRxBodyChecker* checker,
                             bool addToPartitionRegister, bool addToSegmentMap, bool withHistoryStream);
    QRxTransactablePartition() = default;
    explicit QRxTransactablePartition(const ObeStream* stream);
    /// With `IsAllowUndoDelete` the history lives on until the deletion can no longer be undone.
    ~QRxTransactablePartition() override;

    OBE_DECLARE_META(QRxTransactablePartition);
    bool ValidToBackUp() const override;
    ObeRef<QRxBrepTxnBB> GetBrepBB() const override { return board_; }

    /// The mark of the present state, which closes the kernel's open delta. A partition without a history
    /// gives the board's last state or, with `newBoardTag`, a new id. Null on failure.
    QRxMark GetMark(bool newBoardTag);
    /// Throws the open delta away and rolls to `mark`. False on failure, and when no state was crossed.
    bool AbortToMark(const QRxMark& mark);

    /// Whether the board has recorded `mark`, and the kernel still knows it.
    bool RollPossible(const QRxMark& mark) const;
    /// Rolls the kernel and the board. After a `transparent` roll back the board can roll forward again; any
    /// other discards the board's later states. When the board refuses, nothing changes.
    bool RollToMark(const QRxMark& mark, bool transparent, bool rollBack);
    bool RollToRoot(bool transparent);
    /// Files the board's current delta under `mark`.
    void RecordBrepTxnState(const QRxMark& mark);

    /// Moves the live entities of the other history into this one.
    void Merge(HISTORY_STREAM* other);
    void Merge(ObeRef<QRxPartition> other);

    void Save(ObeStream& stream) const;
    void Load(ObeStream& stream);
    void LoadMigrate(ObeStream& stream);
    void FixPtrs(ObeMetaContext& context);
    void FixPtrsMigrate(ObeMetaContext& context);
    HuxResult PostRestoreMigrate(ObeMetaContext& context);

private:
    friend class QRxForceBulletinForTransactionController;
    friend class QRxTransactableTxnObserver;

    static bool ForceBulletinForTransaction() { return s_bForceBulletinForTransaction; }
    static void SetForceBulletinForTransaction(bool force) { s_bForceBulletinForTransaction = force; }

    void ConvertToRollablePartition();
    void MakeTxnObserver();
    void EndOutermostTransaction(const QRxMark& reached);
    bool Owns(const QRxMark& mark) const;
    bool RollHistoryTo(DELTA_STATE* state);
    void StartTransientAfterLoad();
    void ObserveLoadedHistory();

    static bool s_bForceBulletinForTransaction;

    std::unique_ptr<QRxBodyChecker> checker_;
    ObeTerminator* observer_terminator_ = nullptr;
    QRxTransactableTxnObserver* observer_ = nullptr;
    /// The state at the end of the last outermost transaction.
    QRxMark current_mark_;
    ObeRef<QRxBrepTxnBB> board_;
    std::int32_t last_board_tag_ = QRxMark::eNullTagId;
};

/// While one lives, a transaction posts a partition's bulletin even if it left the history unchanged.
class QRxForceBulletinForTransactionController {
public:
    QRxForceBulletinForTransactionController();
    QRxForceBulletinForTransactionController(const QRxForceBulletinForTransactionController&) = delete;
    QRxForceBulletinForTransactionController& operator=(const QRxForceBulletinForTransactionController&) =
        delete;
    ~QRxForceBulletinForTransactionController();

private:
    bool was_forced_;
};

/// One lives while undo, redo, abort or a transparent roll moves a kernel history, so that the host's
/// attribute callbacks can tell.
class QRxRollCallbackDisable {
public:
    static bool RollCallbackDisabled() { return c_bDisabled; }

private:
    static bool c_bDisabled;
    qrx::ValueScope<bool> scope_{c_bDisabled, true};
};

namespace qrx {

/// The process's transactable partition without a document. It is made on the first request, and again after
/// the transaction that made it was undone.
ObeRef<QRxPartition> TransientTransactedPartition();

}  // namespace qrx
