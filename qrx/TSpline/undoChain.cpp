#include "qrx/TSpline/undoChain.h"

#include <algorithm>
#include <map>
#include <vector>

#include "platform/host/tsplineUtil.h"
#include "qrx/TSpline/surfaceStore.h"
#include "qrx/session/detail/unload.h"

namespace TSWrapper {

namespace {

// One list for all documents, on the host's thread.
struct UndoState {
    std::vector<TSplineUndoPacket> packets;
    /// The last packet in effect; -1 when every packet is undone.
    std::int64_t cursor = 0;
    TSplineUndoPacket pending;
    std::map<ObeDatabase*, TSplineUndoChain*> active;
};

UndoState& state() {
    static auto* s = new UndoState;
    return *s;
}

bool inside(std::int64_t index) {
    return index >= 0 && index < static_cast<std::int64_t>(state().packets.size());
}

bool named(const TSplineUndoChain* chain) {
    const auto& packets = state().packets;
    return std::any_of(packets.begin(), packets.end(),
                       [chain](const TSplineUndoPacket& p) { return p.chain == chain; });
}

// Removes the packets that `drop` selects; the cursor moves back by those at or before it.
template <class Drop>
void removePackets(Drop&& drop) {
    UndoState& s = state();
    std::vector<TSplineUndoPacket> kept;
    std::int64_t cursor = s.cursor;
    for (std::int64_t i = 0; i < static_cast<std::int64_t>(s.packets.size()); ++i) {
        if (drop(s.packets[static_cast<std::size_t>(i)])) {
            if (i <= s.cursor) --cursor;
            continue;
        }
        kept.push_back(s.packets[static_cast<std::size_t>(i)]);
    }
    s.packets = std::move(kept);
    s.cursor = s.packets.empty() ? 0 : std::max<std::int64_t>(cursor, -1);
}

// Drops the packets after the cursor, and deletes the chains that no packet names any more, except `keep`
// and a chain with an edit pending.
void dropPacketsAfterCursor(const TSplineUndoChain* keep) {
    UndoState& s = state();
    std::vector<TSplineUndoChain*> dropped;
    while (static_cast<std::int64_t>(s.packets.size()) > s.cursor + 1) {
        dropped.push_back(s.packets.back().chain);
        s.packets.pop_back();
    }
    std::sort(dropped.begin(), dropped.end());
    dropped.erase(std::unique(dropped.begin(), dropped.end()), dropped.end());
    for (TSplineUndoChain* chain : dropped)
        if (chain && chain != keep && !chain->IsPending() && !named(chain)) {
            TSplineUndoableTransaction::RemoveChainEntry(chain);
            delete chain;
        }
}

void notifyHost() {
    if (EKxTSplineUtil* host = EKxFind<EKxTSplineUtil>()) host->OnTSplineDataChanged();
}

void showInstance(tspline::Surface* surface, const tspline::InstanceRef& instance) {
    if (surface && !(surface->instance == instance)) surface->instance = instance;
}

class TSplineUndoChainImpl final : public TSplineUndoChain {
public:
    TSplineUndoChainImpl(ObeDatabase* database, tspline::Surface* surface)
        : surface_(surface), database_(database) {}

    ~TSplineUndoChainImpl() override { UncacheSurface(surface_); }

    tspline::Surface* GetSurface() const override { return surface_; }
    ObeDatabase* GetDatabase() const override { return database_; }
    bool IsPending() const override { return pending_; }

    void Start(std::uint32_t transactionId) {
        // A surface made while another chain's edit is pending leaves that edit's packet as it was.
        const TSplineUndoPacket enclosing = state().pending;
        instances_.push_back(surface_->instance);
        current_ = 0;
        state().pending = TSplineUndoPacket(transactionId, this, 0);
        discardRedo();
        pending_ = true;
        discardRedo();
        instances_.push_back(surface_->instance);
        current_ = 1;
        record();
        state().pending = enclosing;
    }

    void BeginEdit(std::uint32_t transactionId) override {
        state().pending = TSplineUndoPacket(transactionId, this, current_);
        discardRedo();
        pending_ = true;
        starts_.clear();
    }

    void EndEdit() override {
        if (!pending_) return;
        discardRedo();
        instances_.push_back(surface_->instance);
        current_ = instances_.size() - 1;
        record();
    }

    void Undo() override {
        UndoState& s = state();
        if (!inside(s.cursor)) return;
        const std::uint64_t i = s.packets[static_cast<std::size_t>(s.cursor)].before;
        if (i >= instances_.size()) return;
        showInstance(surface_, instances_[i]);
        --s.cursor;
        current_ = i;
    }

    void Redo() override {
        UndoState& s = state();
        if (!inside(s.cursor + 1)) return;
        const std::uint64_t i = s.packets[static_cast<std::size_t>(s.cursor + 1)].after;
        if (i >= instances_.size()) return;
        showInstance(surface_, instances_[i]);
        ++s.cursor;
        current_ = i;
    }

private:
    void record() {
        starts_.clear();
        UndoState& s = state();
        s.pending.after = current_;
        s.packets.push_back(s.pending);
        s.cursor = static_cast<std::int64_t>(s.packets.size()) - 1;
        s.pending = TSplineUndoPacket();
        pending_ = false;
    }

    // A new edit drops what could have been redone: this chain's later instances and the packets after the
    // cursor, with the chains that no packet names any more.
    void discardRedo() {
        dropLaterInstances();
        dropPacketsAfterCursor(this);
    }

public:
    // Where the surface stood before its first edit under a transaction that began inside the pending edit's
    // own.
    void markStart(std::uint32_t transactionId, const tspline::InstanceRef& before) {
        if (!pending_ || transactionId == state().pending.transactionId) return;
        for (const auto& [id, instance] : starts_)
            if (id == transactionId) return;
        starts_.emplace_back(transactionId, before);
    }

    // An edit of this chain's surface while another chain's edit is pending is a step of its own, recorded at
    // once; the pending step stays as it was.
    void recordBeside(std::uint32_t transactionId, const tspline::InstanceRef& before) {
        if (pending_ || surface_->instance == before) return;
        const TSplineUndoPacket enclosing = state().pending;
        if (!(instances_[current_] == before)) {
            dropLaterInstances();
            instances_.push_back(before);
            current_ = instances_.size() - 1;
        }
        BeginEdit(transactionId);
        EndEdit();
        state().pending = enclosing;
    }

    // An aborted transaction that began inside the pending edit's own takes back what was edited under it
    // and its children; the edit stays pending. Answers whether the surface moved.
    bool abortInside(const std::vector<std::uint32_t>& taken) {
        auto isTaken = [&](const auto& start) {
            return std::find(taken.begin(), taken.end(), start.first) != taken.end();
        };
        const auto first = std::find_if(starts_.begin(), starts_.end(), isTaken);
        if (first == starts_.end()) return false;
        const bool moved = !(surface_->instance == first->second);
        showInstance(surface_, tspline::InstanceRef(first->second));
        std::erase_if(starts_, isTaken);
        return moved;
    }

    // The instances after the one shown: only packets after the cursor name them.
    void dropLaterInstances() {
        if (instances_.size() > current_ + 1) instances_.resize(current_ + 1);
    }

    // Releases the instances that no packet, and no edit pending, names; their places stay.
    void releaseUnnamed() {
        const UndoState& s = state();
        std::vector<bool> named(instances_.size(), false);
        auto mark = [&](std::uint64_t i) {
            if (i < named.size()) named[i] = true;
        };
        mark(current_);
        for (const TSplineUndoPacket& p : s.packets)
            if (p.chain == this) mark(p.before), mark(p.after);
        if (s.pending.chain == this) mark(s.pending.before);
        for (std::size_t i = 0; i < instances_.size(); ++i)
            if (!named[i]) instances_[i] = tspline::InstanceRef();
    }

private:
    std::vector<tspline::InstanceRef> instances_;
    std::uint64_t current_ = 0;
    std::vector<std::pair<std::uint32_t, tspline::InstanceRef>> starts_;
    tspline::Surface* surface_;
    ObeDatabase* database_;
    bool pending_ = false;
};

}  // namespace

ObeDatabase* TSplineUndoPacket::GetObeDb() const { return chain ? chain->GetDatabase() : nullptr; }

TSplineUndoChain* TSplineUndoChain::Create(ObeDatabase* database, tspline::Surface* surface,
                                           std::uint32_t transactionId) {
    if (!surface) return nullptr;
    auto* chain = new TSplineUndoChainImpl(database, surface);
    chain->Start(transactionId);
    return chain;
}

TSplineUndoChain* TSplineUndoChain::GetUndoChain(const tspline::Surface* surface) {
    for (const TSplineUndoPacket& p : state().packets)
        if (p.chain && p.chain->GetSurface() == surface) return p.chain;
    return nullptr;
}

void TSplineUndoChain::MarkEditStart(TSplineUndoChain* chain, const tspline::InstanceRef& before) {
    if (chain)
        static_cast<TSplineUndoChainImpl*>(chain)->markStart(ObeTxnMgr::GetTxnId(ObeTxnMgr::eInnermostTxn),
                                                             before);
}

void TSplineUndoChain::RecordBeside(TSplineUndoChain* chain, const tspline::InstanceRef& before) {
    if (chain)
        static_cast<TSplineUndoChainImpl*>(chain)->recordBeside(ObeTxnMgr::GetTxnId(ObeTxnMgr::eInnermostTxn),
                                                                before);
}

void TSplineUndoChain::DropChainsOf(const tspline::Surface* surface) {
    if (!surface) return;
    UndoState& s = state();
    std::set<TSplineUndoChain*> chains;
    for (const TSplineUndoPacket& p : s.packets)
        if (p.chain && p.chain->GetSurface() == surface) chains.insert(p.chain);
    for (const auto& [database, chain] : s.active)
        if (chain && chain->GetSurface() == surface) chains.insert(chain);
    if (s.pending.chain && chains.count(s.pending.chain)) s.pending = TSplineUndoPacket();
    removePackets([&](const TSplineUndoPacket& p) { return chains.count(p.chain) != 0; });
    for (TSplineUndoChain* chain : chains) {
        TSplineUndoableTransaction::RemoveChainEntry(chain);
        delete chain;
    }
}

void TSplineUndoChain::DropRedoFuture() {
    UndoState& s = state();
    for (std::int64_t i = std::max<std::int64_t>(s.cursor + 1, 0);
         i < static_cast<std::int64_t>(s.packets.size()); ++i)
        if (auto* chain = static_cast<TSplineUndoChainImpl*>(s.packets[static_cast<std::size_t>(i)].chain))
            if (!chain->IsPending()) chain->dropLaterInstances();
    dropPacketsAfterCursor(nullptr);
}

void TSplineUndoChain::DropPast() {
    UndoState& s = state();
    // An open transaction can still be aborted: its packets and the later ones stay.
    const std::uint32_t open = ObeTxnMgr::GetTxnId(ObeTxnMgr::eOutermostTxn);
    // Each chain keeps its newest packet in effect, by which its surface finds it.
    std::set<TSplineUndoChain*> seen;
    std::vector<bool> drop(s.packets.size(), false);
    for (std::int64_t i = std::min<std::int64_t>(s.cursor, static_cast<std::int64_t>(s.packets.size()) - 1);
         i >= 0; --i) {
        const TSplineUndoPacket& p = s.packets[static_cast<std::size_t>(i)];
        if (open != ObeTxnMgr::kNoTxn && p.transactionId >= open) continue;
        if (!seen.insert(p.chain).second) drop[static_cast<std::size_t>(i)] = true;
    }
    std::size_t index = 0;
    removePackets([&](const TSplineUndoPacket&) { return drop[index++]; });
    for (TSplineUndoChain* chain : seen)
        if (chain) static_cast<TSplineUndoChainImpl*>(chain)->releaseUnnamed();
}

void TSplineUndoChain::CleanupOnClose() {
    UndoState& s = state();
    std::set<TSplineUndoChain*> chains;
    for (const TSplineUndoPacket& p : s.packets)
        if (p.chain) chains.insert(p.chain);
    for (const auto& [database, chain] : s.active)
        if (chain) chains.insert(chain);
    s.packets.clear();
    s.cursor = 0;
    s.pending = TSplineUndoPacket();
    s.active.clear();
    for (TSplineUndoChain* chain : chains) delete chain;
}

void TSplineUndoChain::CleanupOnCloseDb(ObeDatabase* database, std::set<TSplineUndoChain*>& chains,
                                        std::set<tspline::Surface*>& surfaces) {
    UndoState& s = state();
    if (const auto it = s.active.find(database); it != s.active.end()) {
        if (it->second && it->second->GetDatabase() == database) chains.insert(it->second);
        s.active.erase(it);
    }
    for (const TSplineUndoPacket& p : s.packets)
        if (p.chain && p.chain->GetDatabase() == database) chains.insert(p.chain);
    for (TSplineUndoChain* chain : chains) surfaces.insert(chain->GetSurface());
    if (s.pending.chain && chains.count(s.pending.chain)) s.pending = TSplineUndoPacket();
    removePackets([&](const TSplineUndoPacket& p) { return p.chain && p.chain->GetDatabase() == database; });
}

std::uint32_t LastTxnId() {
    const UndoState& s = state();
    return inside(s.cursor) ? s.packets[static_cast<std::size_t>(s.cursor)].transactionId : 0xFFFFFFFF;
}

TSplineUndoChain* LastUndoChain() {
    const UndoState& s = state();
    return inside(s.cursor) ? s.packets[static_cast<std::size_t>(s.cursor)].chain : nullptr;
}

std::uint32_t NextTxnId() {
    const UndoState& s = state();
    return inside(s.cursor + 1) ? s.packets[static_cast<std::size_t>(s.cursor + 1)].transactionId
                                : 0xFFFFFFFF;
}

TSplineUndoChain* NextUndoChain() {
    const UndoState& s = state();
    return inside(s.cursor + 1) ? s.packets[static_cast<std::size_t>(s.cursor + 1)].chain : nullptr;
}

// ---- Undoable transactions

TSplineUndoableTransaction::TSplineUndoableTransaction(std::uint32_t transactionId, ObeDatabase* database,
                                                       TSplineUndoChain* chain)
    : database_(database) {
    if (!chain) return;
    SetActiveChain(database, chain);
    chain->BeginEdit(transactionId);
}

TSplineUndoableTransaction::~TSplineUndoableTransaction() {
    if (TSplineUndoChain* chain = GetActiveChain(database_)) chain->EndEdit();
}

TSplineUndoChain* TSplineUndoableTransaction::GetActiveChain(ObeDatabase* database) {
    const auto& active = state().active;
    const auto it = active.find(database);
    return it == active.end() ? nullptr : it->second;
}

void TSplineUndoableTransaction::SetActiveChain(ObeDatabase* database, TSplineUndoChain* chain) {
    state().active[database] = chain;
}

bool TSplineUndoableTransaction::InTransaction(ObeDatabase* database) {
    const TSplineUndoChain* chain = GetActiveChain(database);
    return chain && chain->IsPending();
}

void TSplineUndoableTransaction::RemoveChainEntry(TSplineUndoChain* chain) {
    auto& active = state().active;
    for (auto it = active.begin(); it != active.end(); ++it)
        if (it->second == chain) {
            active.erase(it);
            return;
        }
}

void TSplineUndoableTransaction::RemoveDbEntry(ObeDatabase* database) { state().active.erase(database); }

}  // namespace TSWrapper

// ---- The observer

namespace {
TSxTransactionObserver* theObserver = nullptr;
}  // namespace

TSxTransactionObserver* TSxTransactionObserver::GetObserver() {
    if (!theObserver) {
        static const bool releasedAtUnload = [] {
            qrx::detail::at_unload([] { delete theObserver; });
            return true;
        }();
        (void)releasedAtUnload;
        theObserver = new TSxTransactionObserver;
    }
    return theObserver;
}

TSWrapper::TSplineUndoChain* TSxTransactionObserver::CreateChain(ObeDatabase* database,
                                                                 tspline::Surface* surface) {
    GetObserver();
    TSWrapper::TSplineUndoChain* chain =
        TSWrapper::TSplineUndoChain::Create(database, surface, ObeTxnMgr::GetTxnId(ObeTxnMgr::eInnermostTxn));
    // A chain whose edit is pending stays the database's active one, for its undoable transaction to end.
    if (chain && !TSWrapper::TSplineUndoableTransaction::InTransaction(database))
        TSWrapper::TSplineUndoableTransaction::SetActiveChain(database, chain);
    return chain;
}

TSWrapper::TSplineUndoChain* TSxTransactionObserver::GetTSplineUndoChain(const tspline::Surface* surface) {
    return TSWrapper::TSplineUndoChain::GetUndoChain(surface);
}

TSxTransactionObserver::~TSxTransactionObserver() {
    if (theObserver == this) theObserver = nullptr;
    TSWrapper::CacheCurrentTSpline::DeleteTSplinesOnClose();
}

void TSxTransactionObserver::OnAbort(const ObeTxn& transaction) {
    using namespace TSWrapper;
    // The aborted transaction takes back what its finished children did too: all of it, newest first.
    std::vector<std::uint32_t> taken = ObeTxnMgr::GetTxnStack(ObeTxnMgr::eFinishedChildren);
    taken.push_back(transaction.Id());
    TSplineUndoChain* chain = TSplineUndoableTransaction::GetActiveChain(transaction.Database());
    if (chain && chain->IsPending()) {
        // An edit begun in an enclosing transaction goes on after this one: only what was edited under this
        // one goes back.
        if (std::find(taken.begin(), taken.end(), state().pending.transactionId) != taken.end())
            chain->EndEdit();
        else if (static_cast<TSplineUndoChainImpl*>(chain)->abortInside(taken))
            notifyHost();
    }
    while (TSplineUndoChain* last = LastUndoChain()) {
        const std::uint32_t id = LastTxnId();
        if (std::find(taken.begin(), taken.end(), id) == taken.end()) break;
        last->Undo();
        if (id == transaction.Id()) notifyHost();
    }
    // What was aborted is never redone, not even with a redo of the transaction that it was nested in.
    TSplineUndoChain::DropRedoFuture();
}

HuxResult TSxTransactionObserver::OnUndo() {
    using namespace TSWrapper;
    std::uint32_t newest = 0, oldest = 0;
    if (!ObeTxnMgr::GetUndoRedoRange(newest, oldest)) return {};
    while (LastUndoChain() && oldest <= LastTxnId() && LastTxnId() <= newest) {
        LastUndoChain()->Undo();
        notifyHost();
    }
    return {};
}

void TSxTransactionObserver::OnRedo(const ObeTxn& transaction) {
    using namespace TSWrapper;
    std::uint32_t oldest = 0, newest = 0;
    if (!ObeTxnMgr::GetUndoRedoRange(oldest, newest)) return;
    // The range runs from the transaction to the last one nested in it, whose edits come back with it.
    newest = std::max(newest, transaction.Id());
    while (NextUndoChain() && oldest <= NextTxnId() && NextTxnId() <= newest) {
        NextUndoChain()->Redo();
        notifyHost();
    }
}

void TSxTransactionObserver::OnShutdown() { delete this; }

void TSxTransactionObserver::OnPostClearUndoneTxns() { TSWrapper::TSplineUndoChain::DropRedoFuture(); }

void TSxTransactionObserver::OnPostClearDoneTxns() { TSWrapper::TSplineUndoChain::DropPast(); }
