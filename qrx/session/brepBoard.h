#pragma once

#include <functional>
#include <optional>

#include "qrx/session/brepBulletin.h"
#include "qrx/session/object.h"

class QRxTransactablePartition;

/// A function of the host's to be called after the next roll of a board.
class QRxTxnBBCallBack {
public:
    enum ERollTypes { eTransparentRollBack = 1, eTransparentRollForward = 2, eDiscardingRollBack = 3 };
    using Function = void (*)(ERollTypes, void*);

    QRxTxnBBCallBack() = default;
    QRxTxnBBCallBack(Function function, void* data) : function_(function), data_(data) {}
    QRxTxnBBCallBack(const QRxTxnBBCallBack&) = default;
    QRxTxnBBCallBack& operator=(const QRxTxnBBCallBack&) = default;
    virtual ~QRxTxnBBCallBack() = default;

    virtual void execute(ERollTypes type);

private:
    Function function_ = nullptr;
    void* data_ = nullptr;
};

/// Rolls what a partition's kernel history does not cover: the host's objects that refer to its entities.
/// Their changes gather as bulletins in the current delta, until `NoteState` files it under a mark's index.
class QRxBrepTxnBB : public QRxObject {
public:
    explicit QRxBrepTxnBB(ObeRef<QRxTransactablePartition> partition);
    explicit QRxBrepTxnBB(const ObeStream* stream) : QRxObject(stream), last_roll_target_(0) {}
    QRxBrepTxnBB(const QRxBrepTxnBB&) = delete;
    QRxBrepTxnBB& operator=(const QRxBrepTxnBB&) = delete;
    ~QRxBrepTxnBB() override;

    QRxBrepTxnDelta* CurrentDeltaState() const { return current_; }
    /// False for null.
    bool AddBrepBulletin(QRxBrepBulletin* bulletin);
    /// The last noted state; -1 if there is none.
    std::int32_t GetMostRecentTagId() const { return states_.empty() ? kNoState : states_.back(); }
    /// Files the current delta and begins another, unless the state is noted already.
    void NoteState(const std::int32_t& id);

    /// Whether the state is noted, and has its delta.
    bool RollPossible(const std::int32_t& id) const;
    /// Rolls back to a state, and unless `transparent` discards the later ones. A roll forward must be
    /// transparent, and applies all the states after the target of the last roll, whatever `id` is. If a
    /// bulletin cannot roll, the answer is false and the board keeps all its states.
    bool Roll(const std::int32_t& id, bool transparent, bool rollBack);
    /// If `transparent`, rolls back to the first state. Otherwise empties the board, and rolls nothing.
    bool RollToRoot(bool transparent);
    /// Whether the board has all that those rolls need.
    bool CanRoll(std::int32_t id, bool transparent, bool rollBack) const;
    bool CanRollToRoot(bool transparent) const;

    /// The callback is not owned, and is forgotten once it has been called.
    void InsertPostRollCallBack(QRxTxnBBCallBack* callback);
    /// Takes the chosen bulletins off the board, and leaves them to the caller.
    void PurgeBulletinsIf(std::function<bool(QRxBrepBulletin*)> predicate);
    /// Visits the bulletins of the filed deltas, by ascending state.
    void Accept(QRxBrepBulletinVisitor* visitor);

    OBE_DECLARE_META(QRxBrepTxnBB);
    /// Writes an empty board when the partition saves its active entities only.
    void Save(ObeStream& stream) const;
    void Load(ObeStream& stream);
    void FixPtrs(ObeMetaContext& context);
    HuxResult PostRestore(ObeMetaContext& context);
    /// Version 0 has the fields of version 1.
    void LoadMigrate(ObeStream& stream) { Load(stream); }
    void FixPtrsMigrate(ObeMetaContext& context) { FixPtrs(context); }
    HuxResult PostRestoreMigrate(ObeMetaContext& context);

private:
    static constexpr std::int32_t kNoState = -1;

    using Deltas = std::vector<QRxBrepTxnDelta*>;

    void BeginDelta();
    std::optional<Deltas> DeltasAfter(std::int32_t id) const;
    bool RollDeltas(std::int32_t id, bool transparent, bool rollBack);
    bool TransparentRollBack(const std::int32_t& id, bool rollBack);
    bool DiscardingRollBack(std::int32_t id);
    void DiscardLastState();
    void RunCallBacks(QRxTxnBBCallBack::ERollTypes type);

    ObeRef<QRxTransactablePartition> partition_;
    ObeVector<std::int32_t> states_;
    ObeMap<std::int32_t, QRxBrepTxnDelta*> filed_;
    QRxBrepTxnDelta* current_ = nullptr;
    std::int32_t last_roll_target_ = kNoState;
    ObeSet<QRxTxnBBCallBack*> callbacks_;
};
