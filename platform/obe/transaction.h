#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/hux/result.h"
#include "platform/obe/memory.h"

class ObeDatabase;

/// A transaction, as observers see it.
class ObeTxn {
public:
    ObeTxn(ObeDatabase* database, std::uint32_t id, bool outermost)
        : database_(database), id_(id), outermost_(outermost) {}

    /// May be null.
    ObeDatabase* Database() const { return database_; }
    /// The serial number, given at the begin: it is above those of all earlier transactions.
    std::uint32_t Id() const { return id_; }
    bool IsOutermost() const { return outermost_; }

private:
    ObeDatabase* database_;
    std::uint32_t id_;
    bool outermost_;
};

/// Hears every transaction of the process from its construction on. The registration of an observer that lies
/// in a transacted segment follows undo, and ends with the segment.
class ObeTxnObserver : public ObeSegmented {
public:
    ObeTxnObserver();
    ObeTxnObserver(const ObeTxnObserver&) = delete;
    ObeTxnObserver& operator=(const ObeTxnObserver&) = delete;
    virtual ~ObeTxnObserver();

    /// A transaction, nested or not, is ending and is still open. A failure aborts it.
    virtual HuxResult OnEnd(const ObeTxn& transaction);
    /// A transaction, nested or not, is about to be aborted.
    virtual void OnAbort(const ObeTxn& transaction);
    /// The last transaction is about to be undone. A failure prevents that.
    virtual HuxResult OnUndo();
    /// A transaction was redone.
    virtual void OnRedo(const ObeTxn& transaction);
    /// The process is ending.
    virtual void OnShutdown();
    /// Around a suspension of the transactions. This framework never suspends them, so nothing calls these.
    virtual void OnPreSuspend();
    virtual void OnPostSuspend();
    /// Around the dropping of the redo list, when there is something in it: a new outermost transaction, or
    /// the loss of both lists.
    virtual void OnPreClearUndoneTxns();
    virtual void OnPostClearUndoneTxns();
    /// Around the dropping of the undo list, when there is something in it: `ClearTxns`, a permanent write, a
    /// document without undo, or a document that closes.
    virtual void OnPreClearDoneTxns();
    virtual void OnPostClearDoneTxns();
};

/// Takes something that lies outside the segments through the abort, undo and redo of a transaction.
///
/// A bulletin is made with plain `new`, posts itself to the innermost transaction and belongs to the
/// framework. That destroys it after an abort, and when its transaction can no longer be undone or redone.
/// One that is posted outside any transaction counts as committed, and is destroyed later.
class ObeTxnBulletin {
public:
    ObeTxnBulletin(const ObeTxnBulletin&) = delete;
    ObeTxnBulletin& operator=(const ObeTxnBulletin&) = delete;
    virtual ~ObeTxnBulletin();

    /// At the end of the outermost transaction, for all its bulletins before the first `Commit`.
    virtual void PreCommit();
    virtual void Commit();
    /// Newest first, before the segments are restored. Unless overridden, it calls `Undo`.
    virtual void Abort();
    /// Newest first, before the segments are restored.
    virtual void Undo() = 0;
    /// Oldest first, after the segments are restored.
    virtual void Redo() = 0;

    bool IsFor(const ObeDatabase* database) const { return database_ == database; }
    bool IsFor(const ObeSegment* segment) const { return segment_ == segment; }

protected:
    /// Either may be null. The bulletin is destroyed before its segment or its database ends.
    ObeTxnBulletin(ObeDatabase* database, ObeSegment* segment);

private:
    ObeDatabase* database_;
    ObeSegment* segment_;
};

/// The transaction manager of the process, to be used by one thread at a time.
///
/// A transaction keeps the pages of the transacted segments that changed while it was open. A write to such a
/// segment outside any transaction is permanent, and drops the undo and redo lists.
class ObeTxnMgr {
public:
    enum ETxnIdKind { eInnermostTxn = -1, eOutermostTxn = -2 };
    enum ETxnStackKind { eOpenTxns = 0, eFinishedChildren = 1 };
    static constexpr std::uint32_t kNoTxn = 0;

    /// Opens a transaction inside the innermost open one. An outermost one drops the redo list.
    static void BeginTxn(ObeDatabase* database);
    /// Ends the innermost transaction. Fails when none is open, and when an observer made it abort.
    static HuxResult EndTxn();
    /// Puts everything back as it was when the innermost transaction began. Fails when none is open.
    static HuxResult AbortTxn();

    /// These fail when a transaction is open or there is nothing to undo or redo.
    static HuxResult Undo();
    static HuxResult Redo();
    static bool CanUndo();
    static bool CanRedo();
    /// Drops the undo and redo lists.
    static void ClearTxns();

    /// The serial number of an open transaction; `kNoTxn` when none is open.
    static std::uint32_t GetTxnId(ETxnIdKind kind);
    /// The serial numbers of the open transactions, outermost first.
    static std::vector<std::uint32_t> GetTxnStack();
    /// `eOpenTxns` as above; `eFinishedChildren` the nested transactions that ended inside the innermost open
    /// one (those an abort of it takes back), in the order they ended.
    static std::vector<std::uint32_t> GetTxnStack(ETxnStackKind kind);
    /// The serial numbers that the running undo or redo covers, nested transactions included. An undo goes
    /// from the newest to the oldest, a redo from the oldest to the newest. False at other times.
    static bool GetUndoRedoRange(std::uint32_t& from, std::uint32_t& to);

    /// The bytes of segment memory that are kept for undo, redo and abort.
    static std::size_t UndoMemory();
};

/// Opens a transaction, and aborts it unless `End` was called.
class ObeTxnScope {
public:
    explicit ObeTxnScope(ObeDatabase* database) { ObeTxnMgr::BeginTxn(database); }
    ObeTxnScope(const ObeTxnScope&) = delete;
    ObeTxnScope& operator=(const ObeTxnScope&) = delete;
    ~ObeTxnScope() {
        if (open_) ObeTxnMgr::AbortTxn();
    }

    HuxResult End() {
        const HuxResult result = ObeTxnMgr::EndTxn();
        open_ = false;
        return result;
    }

private:
    bool open_ = true;
};
