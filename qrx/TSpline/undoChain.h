#pragma once

#include <cstdint>
#include <set>

#include "platform/obe/transaction.h"
#include "platform/tspline/handle.h"

/// Undo, redo and abort of free-form edits with the host's transactions.
namespace TSWrapper {

class TSplineUndoChain;

/// One recorded edit: the host transaction it happened in, its chain, and the chain's instances before and
/// after (indices into the chain's list; all ones when unset).
class TSplineUndoPacket {
public:
    static constexpr std::uint64_t kUnset = ~std::uint64_t{0};
    TSplineUndoPacket() = default;
    TSplineUndoPacket(std::uint32_t transactionId, TSplineUndoChain* chain, std::uint64_t before)
        : transactionId(transactionId), chain(chain), before(before) {}
    virtual ~TSplineUndoPacket() = default;
    TSplineUndoPacket(const TSplineUndoPacket&) = default;
    TSplineUndoPacket& operator=(const TSplineUndoPacket&) = default;
    friend bool operator==(const TSplineUndoPacket& a, const TSplineUndoPacket& b) {
        return a.transactionId == b.transactionId && a.chain == b.chain && a.before == b.before &&
               a.after == b.after;
    }
    ObeDatabase* GetObeDb() const;

    std::uint32_t transactionId = 0;
    TSplineUndoChain* chain = nullptr;
    std::uint64_t before = kUnset;
    std::uint64_t after = kUnset;
};

/// The instances that one surface has had.
class TSplineUndoChain {
public:
    virtual ~TSplineUndoChain() = default;
    virtual tspline::Surface* GetSurface() const = 0;
    virtual ObeDatabase* GetDatabase() const = 0;
    virtual void BeginEdit(std::uint32_t transactionId) = 0;
    virtual void EndEdit() = 0;
    virtual bool IsPending() const = 0;
    /// Steps back the packet at the cursor.
    virtual void Undo() = 0;
    /// Steps on the packet after the cursor.
    virtual void Redo() = 0;

    /// A new chain of the surface's current instance, with one packet whose before and after are that
    /// instance.
    static TSplineUndoChain* Create(ObeDatabase* database, tspline::Surface* surface,
                                    std::uint32_t transactionId);
    /// The chain of the first packet whose chain edits the surface.
    static TSplineUndoChain* GetUndoChain(const tspline::Surface* surface);
    /// Notes, for the chain's pending edit, the surface's instance before an edit under the innermost open
    /// transaction, so that an abort of that transaction alone can put it back.
    static void MarkEditStart(TSplineUndoChain* chain, const tspline::InstanceRef& before);
    /// Records an edit of the chain's surface from `before` as a step of its own under the innermost open
    /// transaction, while another chain's edit is pending.
    static void RecordBeside(TSplineUndoChain* chain, const tspline::InstanceRef& before);
    /// Deletes every chain that edits the surface, with its packets and active entries.
    static void DropChainsOf(const tspline::Surface* surface);
    /// The host can redo nothing any more: the packets after the cursor go, with the instances that only they
    /// name and the chains that no packet names any more, as a new edit would drop them.
    static void DropRedoFuture();
    /// The host can undo nothing that is done: the packets at or before the cursor go, but for each chain's
    /// newest (by which its surface finds it) and those of the transaction still open; the instances that
    /// no packet names are released.
    static void DropPast();
    static void CleanupOnClose();
    static void CleanupOnCloseDb(ObeDatabase* database, std::set<TSplineUndoChain*>& chains,
                                 std::set<tspline::Surface*>& surfaces);
};

/// The packet at the cursor, and the one after it: 0xFFFFFFFF and null where there is none.
std::uint32_t LastTxnId();
TSplineUndoChain* LastUndoChain();
std::uint32_t NextTxnId();
TSplineUndoChain* NextUndoChain();

/// While it lives, the database's active chain has an edit pending.
class TSplineUndoableTransaction {
public:
    TSplineUndoableTransaction(std::uint32_t transactionId, ObeDatabase* database, TSplineUndoChain* chain);
    TSplineUndoableTransaction(const TSplineUndoableTransaction&) = delete;
    TSplineUndoableTransaction& operator=(const TSplineUndoableTransaction&) = delete;
    ~TSplineUndoableTransaction();

    static TSplineUndoChain* GetActiveChain(ObeDatabase* database);
    static void SetActiveChain(ObeDatabase* database, TSplineUndoChain* chain);
    static bool InTransaction(ObeDatabase* database);
    static void RemoveChainEntry(TSplineUndoChain* chain);
    static void RemoveDbEntry(ObeDatabase* database);

private:
    ObeDatabase* database_;
};

}  // namespace TSWrapper

/// Moves the free-form surfaces with the host's undo, redo and abort, and tells the host.
class TSxTransactionObserver : public ObeTxnObserver {
public:
    /// The one observer, made on first request (again after the framework ended the last one).
    static TSxTransactionObserver* GetObserver();
    /// A new undo chain for a new surface, made the database's active chain unless that one has an edit
    /// pending.
    static TSWrapper::TSplineUndoChain* CreateChain(ObeDatabase* database, tspline::Surface* surface);
    static TSWrapper::TSplineUndoChain* GetTSplineUndoChain(const tspline::Surface* surface);

    ~TSxTransactionObserver() override;
    void OnAbort(const ObeTxn& transaction) override;
    HuxResult OnUndo() override;
    void OnRedo(const ObeTxn& transaction) override;
    /// Ends the observer.
    void OnShutdown() override;
    /// The host dropped its redo list, or its undo list: the surfaces' instances that only those steps
    /// named are released.
    void OnPostClearUndoneTxns() override;
    void OnPostClearDoneTxns() override;

private:
    TSxTransactionObserver() = default;
};
