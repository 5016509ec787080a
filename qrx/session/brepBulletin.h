#pragma once

#include <cstdint>

#include "platform/obe/allocator.h"
#include "platform/obe/object.h"
#include "qrx/session/entityTag.h"
#include "qrx/session/valueScope.h"

class ObeZoduEntityWrapper;
class QRxBrepBulletin;
class QRxBrepBulletinVisitor;
class QRxBrepTxnBB;

/// The bulletins that lead from one state of a board to the next, in the order of their posting. It owns
/// them.
class QRxBrepTxnDelta : public ObeVMeta {
public:
    explicit QRxBrepTxnDelta(ObeRef<QRxBrepTxnBB> board) : board_(board) {}
    explicit QRxBrepTxnDelta(const ObeStream* stream) : ObeVMeta(stream) {}
    QRxBrepTxnDelta(const QRxBrepTxnDelta&) = delete;
    QRxBrepTxnDelta& operator=(const QRxBrepTxnDelta&) = delete;
    ~QRxBrepTxnDelta() override;

    /// The state under which it is filed; -1 for the board's current delta.
    std::int32_t GetTxnId() const { return txn_id_; }

    /// False for null.
    bool AddBrepBulletin(QRxBrepBulletin* bulletin);
    /// Back from the newest, or forward from the oldest. Stops with false at one that cannot roll.
    bool RollBrepBulletins(bool transparent, bool rollBack);
    void Accept(QRxBrepBulletinVisitor* visitor);

    OBE_DECLARE_META(QRxBrepTxnDelta);
    /// Leaves out the bulletins of transient classes.
    void Save(ObeStream& stream) const;
    void Load(ObeStream& stream);
    void FixPtrs(ObeMetaContext& context);

private:
    friend class QRxBrepTxnBB;

    void SetTxnId(std::int32_t id) { txn_id_ = id; }
    void ClearBulletins();

    ObeRef<QRxBrepTxnBB> board_;
    std::int32_t txn_id_ = -1;
    ObeVector<QRxBrepBulletin*> bulletins_;
};

/// A change of a host object that must roll with the kernel history. Place it in the board's segment.
class QRxBrepBulletin : public ObeVMeta {
public:
    /// Posts itself to the board's current delta, which then owns it.
    QRxBrepBulletin(ObeRef<QRxBrepTxnBB> board, std::uint32_t typeBits);
    explicit QRxBrepBulletin(const ObeStream* stream) : ObeVMeta(stream) {}
    QRxBrepBulletin(const QRxBrepBulletin&) = delete;
    QRxBrepBulletin& operator=(const QRxBrepBulletin&) = delete;

    /// False when the change cannot be rolled.
    virtual bool Roll(bool transparent, bool rollBack) = 0;
    virtual void Accept(QRxBrepBulletinVisitor*) {}

    ObeRef<QRxBrepTxnBB> OwnerBB() const { return board_; }
    QRxBrepTxnDelta* OwnerDeltaState() const { return delta_; }
    std::uint32_t GetType() const { return type_; }
    bool IsTypeOn(std::uint32_t mask) const { return (type_ & mask) != 0; }

    OBE_DECLARE_META(QRxBrepBulletin);
    void Save(ObeStream& stream) const;
    void Load(ObeStream& stream);
    void FixPtrs(ObeMetaContext& context);

protected:
    void SetType(std::uint32_t bits) { type_ |= bits; }
    void UnsetType(std::uint32_t bits) { type_ &= ~bits; }
    void ClearFlags() { type_ = 0; }

private:
    ObeRef<QRxBrepTxnBB> board_;
    QRxBrepTxnDelta* delta_ = nullptr;
    std::uint32_t type_ = 0;
};

/// One side of a change of an entity tag.
class QRxDeltaEntityTag {
public:
    QRxDeltaEntityTag() = default;
    explicit QRxDeltaEntityTag(const QRxEntityTag& tag) : tag(tag) {}
    QRxDeltaEntityTag(const QRxDeltaEntityTag&) = default;
    QRxDeltaEntityTag& operator=(const QRxDeltaEntityTag&) = default;
    virtual ~QRxDeltaEntityTag() = default;

    QRxEntityTag tag;
};

/// A wrapper was given another entity.
class QRxBrepEntityTagBulletin : public QRxBrepBulletin {
public:
    /// Posts the change to the board of the wrapper's segment. Null when posting is switched off, the segment
    /// is not transacted or its partition has no board.
    static QRxBrepEntityTagBulletin* Post(ObeRef<ObeZoduEntityWrapper> wrapper, const QRxEntityTag& before,
                                          const QRxEntityTag& after);

    explicit QRxBrepEntityTagBulletin(const ObeStream* stream) : QRxBrepBulletin(stream) {}

    /// Succeeds without effect once the wrapper is gone.
    bool Roll(bool transparent, bool rollBack) override;
    void Accept(QRxBrepBulletinVisitor* visitor) override;

    ObeRef<ObeZoduEntityWrapper> Wrapper() const { return wrapper_; }
    const QRxDeltaEntityTag& Before() const { return before_; }
    const QRxDeltaEntityTag& After() const { return after_; }

    OBE_DECLARE_META(QRxBrepEntityTagBulletin);
    void Save(ObeStream& stream) const;
    void Load(ObeStream& stream);
    void FixPtrs(ObeMetaContext& context);

private:
    QRxBrepEntityTagBulletin(ObeRef<QRxBrepTxnBB> board, ObeRef<ObeZoduEntityWrapper> wrapper,
                             const QRxEntityTag& before, const QRxEntityTag& after);

    ObeRef<ObeZoduEntityWrapper> wrapper_;
    QRxDeltaEntityTag before_;
    QRxDeltaEntityTag after_;
};

/// Base of the host's walks over the filed bulletins of a partition's board.
class QRxBrepBulletinVisitor {
public:
    explicit QRxBrepBulletinVisitor(ObeRef<QRxPartition> partition);
    virtual ~QRxBrepBulletinVisitor() = default;

    virtual void Visit(QRxBrepEntityTagBulletin*) {}
    virtual void Visit(QRxBrepBulletin*) {}
    virtual bool IsNMxBrepBulletinVisitor() const { return false; }

    /// Starts the walk.
    void Visit();

private:
    ObeRef<QRxBrepTxnBB> board_;
};

/// Switches the posting of entity-tag bulletins on or off for as long as it lives.
class QRxBrepTxnControllor {
public:
    explicit QRxBrepTxnControllor(bool enable) : scope_(c_bEnabled, enable) {}

    static bool Enabled() { return c_bEnabled; }

private:
    static bool c_bEnabled;
    qrx::ValueScope<bool> scope_;
};
