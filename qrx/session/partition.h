#pragma once

#include <cstdint>

#include "platform/hux/result.h"
#include "platform/vek/model/fwd.h"
#include "qrx/session/handleSet.h"
#include "qrx/session/object.h"

class QRxBrepTxnBB;
class QRxPartitionTerminator;

/// The container of the kernel entities of one segment: it binds a kernel history stream to that segment.
/// Place it with `new (ObeMeta<T>::Get(), segment)`. It ends when it is deleted, or with its segment.
class QRxPartition : public QRxObject {
public:
    /// The version of the stored kernel data that this library writes.
    static constexpr std::int32_t kCurrentFileVersion = 44;

    using DeleteCleanupFcn = void (*)(ObeRef<QRxPartition>);

    /// The options from `persistent` to `allowPerSegmentRoll`, and `allowUndoDelete`, need `transactable`.
    /// `saveActiveEntsOnly` also needs `persistent`, and `addToSegmentMap` needs `addToPartitionRegister`.
    QRxPartition(bool transactable, bool persistent, bool saveActiveEntsOnly, bool allowChildTxns,
                 bool allowPerSegmentRoll, bool scratch, bool allowUndoDelete, bool addToPartitionRegister,
                 bool addToSegmentMap, bool withHistoryStream);
    /// Without a stream, and registered nowhere.
    QRxPartition() = default;
    explicit QRxPartition(const ObeStream* stream) : QRxObject(stream), file_version_(0) {}
    QRxPartition(const QRxPartition&) = delete;
    QRxPartition& operator=(const QRxPartition&) = delete;
    ~QRxPartition() override;

    void Dump_Attributes(ObeDumpAttrs& attributes) override;
    OBE_DECLARE_META(QRxPartition);
    virtual bool ValidToBackUp() const { return false; }
    /// Null unless the partition is transactable.
    virtual ObeRef<QRxBrepTxnBB> GetBrepBB() const { return {}; }

    bool IsPersistent() const { return IsFlagOn(kPersistent); }
    bool IsSaveActiveEntsOnly() const { return IsFlagOn(kSaveActiveEntsOnly); }
    bool IsAllowChildTxns() const { return IsFlagOn(kAllowChildTxns); }
    bool IsAllowPerSegmentRoll() const { return IsFlagOn(kAllowPerSegmentRoll); }
    bool IsTransactable() const { return IsFlagOn(kTransactable); }
    bool IsScratch() const { return IsFlagOn(kScratch); }
    bool IsSaveActiveEntsOnlyOnNextSave() const { return IsFlagOn(kSaveActiveEntsOnlyOnNextSave); }
    bool IsAllowUndoDelete() const { return IsFlagOn(kAllowUndoDelete); }
    bool IsAddToPartitionRegister() const { return IsFlagOn(kAddToPartitionRegister); }
    bool IsAddToSegmentMap() const { return IsFlagOn(kAddToSegmentMap); }
    bool HasNoHistoryStream() const { return IsFlagOn(kHasNoHistoryStream); }

    /// For every save, the next one included.
    void SetSaveActiveEntsOnly(bool on) {
        SwitchFlag(kSaveActiveEntsOnly | kSaveActiveEntsOnlyOnNextSave, on);
    }
    void SetSaveActiveEntsOnlyOnNextSave(bool on) { SwitchFlag(kSaveActiveEntsOnlyOnNextSave, on); }
    void SetAllowUndoDelete() { SetFlag(kAllowUndoDelete); }
    void SetDontAllowUndoDelete() { UnsetFlag(kAllowUndoDelete); }

    /// `cleanup`, which may be null, hears of every partition just before its history is cleared.
    static void SetPartitionDeleteCleanupFcn(DeleteCleanupFcn cleanup);

    /// Null when the partition has none.
    HISTORY_STREAM* HistoryStream() const { return history_stream_; }
    const void* GetHistoryStream() const { return history_stream_; }

    /// Makes the stream the kernel's default. Prefer a `QRxSetActivePartition`, which also undoes that.
    void SetActive() const;
    /// Whether nothing has changed since the last mark or roll.
    bool IsAtMark() const;

    // These look only at entities that nothing owns. A partition without a stream holds none.

    /// Each deletes geometry that nothing uses, and a `bool` tells whether there was any.
    void CleanupUnownedGeometry();
    bool CleanupUnownedGeometryAndBulletins();
    bool CleanupUnownedGeometryAndBulletins(const QRxHandleSet<QRxENTITY>& keep);
    void CleanupKnownUnownedGeometryAndBulletins(QRxHandleSet<QRxENTITY>& entities);

    /// Deletes the entities that have no tag, except geometry, and returns how many those were.
    int CleanupUntaggedEntities();
    int GetNumUntaggedEntities() const;

    void GetUnownedActiveGeometry(QRxHandleSet<QRxENTITY>& out) const;
    void GetUnownedActiveGeometry(const QRxHandleSet<QRxENTITY>& exclude, QRxHandleSet<QRxENTITY>& out) const;

    /// Appends every live custom attribute.
    void GetAllUserAttributes(ObeVector<QRxENTITY>& out) const;

    /// A persistent partition's record holds its whole history. A failure of the kernel throws
    /// `HuxException`.
    void Save(ObeStream& stream);
    void Load(ObeStream& stream);
    void LoadMigrate(ObeStream& stream);

protected:
    enum Flag : std::uint32_t {
        kPersistent = 0x1,
        kSaveActiveEntsOnly = 0x2,
        kAllowChildTxns = 0x4,
        kAllowPerSegmentRoll = 0x8,
        kTransactable = 0x10,
        kScratch = 0x20,
        kSaveActiveEntsOnlyOnNextSave = 0x40,
        kAllowUndoDelete = 0x80,
        kAddToPartitionRegister = 0x100,
        kAddToSegmentMap = 0x200,
        kHasNoHistoryStream = 0x400,
    };

    void SwitchFlag(std::uint32_t mask, bool on) { on ? SetFlag(mask) : UnsetFlag(mask); }

    /// Does nothing in a segment that accepts no terminators.
    void MakeTerminator();
    void CallDeleteCleanupFcn();
    /// Does nothing unless the partition is flagged for the registry.
    void Unregister();
    /// Deletes the unused geometry, clears the stream and forgets it. Unregister first.
    void ClearHistoryStream();

    HISTORY_STREAM* history_stream_ = nullptr;
    QRxPartitionTerminator* terminator_ = nullptr;
    std::int32_t file_version_ = kCurrentFileVersion;

private:
    friend class QRxPartitionTerminator;

    void StartAfterLoad(ObeStream& stream, const HuxError& restoreFailure);
    /// A transactable partition's stream follows its document's undo, so no call of another document may
    /// change it.
    void SealIfTransactable() const;
    /// Gives up the stream and the registry's entries.
    void ReleaseKernelSide();
    bool CleanupGeometry(const QRxHandleSet<QRxENTITY>& entities, HISTORY_STREAM* stream);

    static DeleteCleanupFcn m_pPartitionDeleteCleanupFcn;
};
