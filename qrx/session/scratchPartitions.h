#pragma once

#include "qrx/session/partition.h"

class QRxScratchTxnObserver;
class QRxScratchTxnObserverTerminator;

/// A partition for entities that are never stored. Of each class's constructors, the one with a `bool`, whose
/// value means nothing, makes a usable partition.
class QRxScratchPartitionBase : public QRxPartition {
public:
    /// What `MarkState` gives when there is no mark.
    static constexpr std::int32_t kNoState = -1;

    QRxScratchPartitionBase() = default;
    explicit QRxScratchPartitionBase(const ObeStream* stream) : QRxPartition(stream) {}
    explicit QRxScratchPartitionBase(bool);
    OBE_DECLARE_META(QRxScratchPartitionBase);

    /// Frees every entity. Only a `QRxSafeENTITY` may still be asked about one.
    void Clear();

    /// Sets a mark and returns its state's id; `kNoState` also when nothing has changed since the last.
    std::int32_t MarkState();
    /// Undoes the changes since the last mark and then rolls to the state `id`, if there is one.
    bool AbortTo(std::int32_t id) const;

    /// Moves the entities of `other` here.
    void Merge(HISTORY_STREAM* other);
    void Merge(ObeRef<QRxPartition> other);
};

/// The ordinary scratch partition, which is emptied when an outermost transaction ends or is aborted.
class QRxScratchPartition : public QRxScratchPartitionBase {
public:
    QRxScratchPartition() = default;
    explicit QRxScratchPartition(const ObeStream* stream) : QRxScratchPartitionBase(stream) {}
    explicit QRxScratchPartition(bool);
    ~QRxScratchPartition() override;
    OBE_DECLARE_META(QRxScratchPartition);

    void Load(ObeStream& stream);

    static ObeRef<QRxScratchPartition> GetScratchPartition();

private:
    void MakeTxnObserver();

    static QRxScratchPartition* m_pOnlyScratchPartition;

    QRxScratchTxnObserverTerminator* observer_terminator_ = nullptr;
    QRxScratchTxnObserver* observer_ = nullptr;
};

/// The scratch partition that only its users empty.
class QRxScratchPartitionManualClear : public QRxScratchPartitionBase {
public:
    using QRxScratchPartitionBase::QRxScratchPartitionBase;
    OBE_DECLARE_META(QRxScratchPartitionManualClear);

    static ObeRef<QRxScratchPartitionManualClear> GetScratchPartitionManualClear();

private:
    static QRxScratchPartitionManualClear* m_pOnlyScratchPartitionManualClear;
};

/// The scratch partition that is never emptied.
class QRxScratchPartitionNoClear : public QRxScratchPartitionBase {
public:
    using QRxScratchPartitionBase::QRxScratchPartitionBase;
    OBE_DECLARE_META(QRxScratchPartitionNoClear);

    static ObeRef<QRxScratchPartitionNoClear> GetScratchPartitionNoClear();

private:
    using QRxScratchPartitionBase::Clear;
};

namespace qrx {

/// A new scratch partition in a segment of its own; null when that cannot be made.
ObeRef<QRxPartition> CreateExternalAppPartition();
/// Does nothing unless `partition` is a scratch partition.
void ClearExternalAppPartition(ObeRef<QRxPartition> partition);
/// Ends the partition with its segment. Does nothing when that is a document's or a built-in one.
void DeleteExternalAppPartition(ObeRef<QRxPartition> partition);

}  // namespace qrx
