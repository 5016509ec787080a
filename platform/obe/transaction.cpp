#include "platform/obe/transaction.h"

#include <deque>

#include "platform/obe/database.h"
#include "platform/obe/detail/segmentState.h"

using Obe::detail::PageImages;
using Obe::detail::SegmentImage;
using Obe::detail::SegmentState;

namespace {

constexpr HuxError kNoOpenTxn{"transaction", 0xE0020010, 1};
constexpr HuxError kNothingToUndo{"transaction", 0xE0020011, 2};
constexpr HuxError kNothingToRedo{"transaction", 0xE0020012, 3};

using Bulletins = std::vector<std::unique_ptr<ObeTxnBulletin>>;

struct Record {
    ObeTxn transaction;
    std::uint32_t last_nested_id = 0;
    /// The serial numbers of the nested transactions that ended inside this one, in the order they ended.
    std::vector<std::uint32_t> finished_children;
    /// The other side of each changed page: its former contents, or its later ones while the record is
    /// undone.
    PageImages pages;
    Bulletins bulletins;
};

struct Manager {
    std::deque<Record> open;
    std::deque<Record> done;
    std::deque<Record> undone;
    Bulletins unattached;
    std::uint32_t last_id = ObeTxnMgr::kNoTxn;
    std::optional<std::pair<std::uint32_t, std::uint32_t>> rolling;
};

/// Never destroyed: at exit the code of the remaining bulletins may be gone.
Manager& manager() {
    static auto* const instance = new Manager;
    return *instance;
}

Record TakeLast(std::deque<Record>& records) {
    Record last = std::move(records.back());
    records.pop_back();
    return last;
}

void DestroyNewestFirst(Bulletins bulletins) {
    while (!bulletins.empty()) bulletins.pop_back();
}

bool Checkpoint(const std::vector<PageImages*>& records) {
    bool changed = false;
    for (SegmentState* segment : SegmentState::All())
        if (segment->IsTransacted()) changed |= segment->Memory().Checkpoint(records);
    return changed;
}

/// Books the writes since the last checkpoint. Between transactions they come from observers and bulletins,
/// and become part of the present state: both the next undo and the next redo take them out.
void BookWrites() {
    Manager& m = manager();
    std::vector<PageImages*> records;
    if (!m.open.empty()) {
        records.push_back(&m.open.back().pages);
    } else {
        if (!m.done.empty()) records.push_back(&m.done.back().pages);
        if (!m.undone.empty()) records.push_back(&m.undone.back().pages);
    }
    Checkpoint(records);
}

template <class Notify>
HuxResult NotifyObservers(Notify notify) {
    for (ObeTxnObserver* observer : SegmentState::AllObservers()) {
        if (!SegmentState::IsRegistered(observer)) continue;
        if constexpr (std::is_void_v<decltype(notify(*observer))>) {
            notify(*observer);
        } else if (const HuxResult result = notify(*observer); result.IsError()) {
            return result;
        }
    }
    return {};
}

void Drop(std::deque<Record>& records) {
    while (!records.empty()) DestroyNewestFirst(TakeLast(records).bulletins);
}

// Drops the redo list, and tells the observers when there was something in it.
void DropUndone() {
    Manager& m = manager();
    if (m.undone.empty()) return;
    NotifyObservers([](ObeTxnObserver& observer) { observer.OnPreClearUndoneTxns(); });
    Drop(m.undone);
    NotifyObservers([](ObeTxnObserver& observer) { observer.OnPostClearUndoneTxns(); });
}

void DropDone() {
    Manager& m = manager();
    if (m.done.empty()) return;
    NotifyObservers([](ObeTxnObserver& observer) { observer.OnPreClearDoneTxns(); });
    Drop(m.done);
    NotifyObservers([](ObeTxnObserver& observer) { observer.OnPostClearDoneTxns(); });
}

void DropLists() {
    Manager& m = manager();
    DropUndone();
    DropDone();
    DestroyNewestFirst(std::exchange(m.unattached, {}));
    BookWrites();
}

/// Whether the manager is between transactions. If so, writes that the host made there become permanent.
bool SettleIfIdle() {
    if (!manager().open.empty() || manager().rolling) return false;
    if (Checkpoint({})) DropLists();
    return true;
}

/// By index, since a bulletin may post another.
void OldestFirst(const Bulletins& bulletins, void (ObeTxnBulletin::*step)()) {
    for (std::size_t i = 0, count = bulletins.size(); i < count; ++i) (*bulletins[i].*step)();
}

void NewestFirst(const Bulletins& bulletins, void (ObeTxnBulletin::*step)()) {
    for (std::size_t i = bulletins.size(); i-- > 0;) (*bulletins[i].*step)();
}

std::vector<SegmentState*> SegmentsOf(const PageImages& pages) {
    std::vector<SegmentState*> segments;
    for (const auto& [page, image] : pages)
        if (SegmentState* segment = SegmentState::At(page); segments.empty() || segments.back() != segment)
            segments.push_back(segment);
    return segments;
}

void NotifyData(const std::vector<SegmentState*>& segments, void (ObeTransactedData::*step)()) {
    for (const SegmentState* segment : segments) {
        const auto& listeners = segment->Image().transacted_data;
        for (std::size_t i = 0; i < listeners.size(); ++i) (listeners[i]->*step)();
    }
}

/// Takes the segments to the other side of `pages`, which belong to a record that `BookWrites` serves.
/// Writes that follow are not booked yet.
void Restore(PageImages& pages) {
    BookWrites();
    const std::vector<SegmentState*> segments = SegmentsOf(pages);
    NotifyData(segments, &ObeTransactedData::InvalidateData);
    BookWrites();
    for (auto& [page, image] : pages) SegmentState::At(page)->Memory().Exchange(page, image.get());
    for (SegmentState* segment : SegmentsOf(pages)) segment->Image().arena.RenewPoison(segment->Memory());
    NotifyData(segments, &ObeTransactedData::ValidateData);
}

void HandToParent(Record child, Record& parent) {
    parent.finished_children.insert(parent.finished_children.end(), child.finished_children.begin(),
                                    child.finished_children.end());
    parent.finished_children.push_back(child.transaction.Id());
    parent.pages.merge(child.pages);
    std::ranges::move(child.bulletins, std::back_inserter(parent.bulletins));
}

void CommitOutermost() {
    Manager& m = manager();
    Record& record = m.open.back();
    OldestFirst(record.bulletins, &ObeTxnBulletin::PreCommit);
    OldestFirst(record.bulletins, &ObeTxnBulletin::Commit);
    BookWrites();
    record.last_nested_id = m.last_id;
    const ObeDatabase* database = record.transaction.Database();
    m.done.push_back(TakeLast(m.open));
    if (database && !database->IsUndoEnabled()) DropLists();
}

/// Marks the time of an undo or a redo, and books what was written in it.
class RollScope {
public:
    RollScope(std::uint32_t from, std::uint32_t to) { manager().rolling.emplace(from, to); }
    RollScope(const RollScope&) = delete;
    RollScope& operator=(const RollScope&) = delete;
    ~RollScope() {
        BookWrites();
        manager().rolling.reset();
    }
};

template <class Predicate>
void DropBulletinsIf(Predicate doomed) {
    Manager& m = manager();
    Bulletins dropped;
    const auto take_from = [&](Bulletins& bulletins) {
        for (auto& bulletin : bulletins)
            if (doomed(*bulletin)) dropped.push_back(std::move(bulletin));
        std::erase(bulletins, nullptr);
    };
    take_from(m.unattached);
    for (std::deque<Record>* records : {&m.done, &m.undone, &m.open})
        for (Record& record : *records) take_from(record.bulletins);
    DestroyNewestFirst(std::move(dropped));
}

Bulletins& PostingList() {
    return manager().open.empty() ? manager().unattached : manager().open.back().bulletins;
}

}  // namespace

namespace Obe::detail {

void DropBulletinsOf(const SegmentState& segment) {
    DropBulletinsIf([&](const ObeTxnBulletin& bulletin) { return bulletin.IsFor(&segment); });
    if (segment.IsTransacted()) DropLists();
}

void DropBulletinsOf(const ObeDatabase& database) {
    DropBulletinsIf([&](const ObeTxnBulletin& bulletin) { return bulletin.IsFor(&database); });
    const auto is_its_own = [&](const Record& record) { return record.transaction.Database() == &database; };
    if (std::ranges::any_of(manager().done, is_its_own) || std::ranges::any_of(manager().undone, is_its_own))
        DropLists();
}

void ForgetSegment(SegmentState& segment) {
    DropBulletinsOf(segment);
    for (Record& record : manager().open)
        std::erase_if(record.pages,
                      [&](const auto& page) { return SegmentState::At(page.first) == &segment; });
}

}  // namespace Obe::detail

ObeTxnObserver::ObeTxnObserver() { SegmentState::Keeping(this).Enlist(&SegmentImage::observers, this); }

ObeTxnObserver::~ObeTxnObserver() { SegmentState::Keeping(this).Delist(&SegmentImage::observers, this); }

HuxResult ObeTxnObserver::OnEnd(const ObeTxn&) { return {}; }

void ObeTxnObserver::OnAbort(const ObeTxn&) {}

HuxResult ObeTxnObserver::OnUndo() { return {}; }

void ObeTxnObserver::OnRedo(const ObeTxn&) {}

void ObeTxnObserver::OnShutdown() {}

void ObeTxnObserver::OnPreSuspend() {}

void ObeTxnObserver::OnPostSuspend() {}

void ObeTxnObserver::OnPreClearUndoneTxns() {}

void ObeTxnObserver::OnPostClearUndoneTxns() {}

void ObeTxnObserver::OnPreClearDoneTxns() {}

void ObeTxnObserver::OnPostClearDoneTxns() {}

ObeTxnBulletin::ObeTxnBulletin(ObeDatabase* database, ObeSegment* segment)
    : database_(database), segment_(segment) {
    PostingList().emplace_back(this);
}

ObeTxnBulletin::~ObeTxnBulletin() {
    // Still posted only when the constructor of the derived class threw.
    if (Bulletins& posted = PostingList(); !posted.empty() && posted.back().get() == this) {
        std::ignore = posted.back().release();
        posted.pop_back();
    }
}

void ObeTxnBulletin::PreCommit() {}

void ObeTxnBulletin::Commit() {}

void ObeTxnBulletin::Abort() { Undo(); }

void ObeTxnMgr::BeginTxn(ObeDatabase* database) {
    Manager& m = manager();
    if (!SettleIfIdle()) {
        BookWrites();
    } else if (!m.undone.empty() || !m.unattached.empty()) {
        DropUndone();
        DestroyNewestFirst(std::exchange(m.unattached, {}));
        BookWrites();
    }
    // Otherwise the settling was the last thing to touch memory, and booked all that was written.
    m.open.push_back({ObeTxn(database, ++m.last_id, m.open.empty())});
}

HuxResult ObeTxnMgr::EndTxn() {
    Manager& m = manager();
    if (m.open.empty()) return kNoOpenTxn;
    const ObeTxn transaction = m.open.back().transaction;
    const HuxResult verdict =
        NotifyObservers([&](ObeTxnObserver& observer) { return observer.OnEnd(transaction); });
    if (verdict.IsError()) {
        AbortTxn();
    } else if (transaction.IsOutermost()) {
        CommitOutermost();
    } else {
        BookWrites();
        Record child = TakeLast(m.open);
        HandToParent(std::move(child), m.open.back());
    }
    return verdict;
}

HuxResult ObeTxnMgr::AbortTxn() {
    Manager& m = manager();
    if (m.open.empty()) return kNoOpenTxn;
    Record& record = m.open.back();
    NotifyObservers([&](ObeTxnObserver& observer) { observer.OnAbort(record.transaction); });
    NewestFirst(record.bulletins, &ObeTxnBulletin::Abort);
    Restore(record.pages);
    DestroyNewestFirst(TakeLast(m.open).bulletins);
    BookWrites();
    return {};
}

HuxResult ObeTxnMgr::Undo() {
    if (!CanUndo()) return kNothingToUndo;
    Manager& m = manager();
    Record& record = m.done.back();
    const RollScope rolling(record.last_nested_id, record.transaction.Id());
    HUX_RETURN_UNLESS_OK(NotifyObservers([](ObeTxnObserver& observer) { return observer.OnUndo(); }));
    NewestFirst(record.bulletins, &ObeTxnBulletin::Undo);
    Restore(record.pages);
    m.undone.push_back(TakeLast(m.done));
    return {};
}

HuxResult ObeTxnMgr::Redo() {
    if (!CanRedo()) return kNothingToRedo;
    Manager& m = manager();
    const RollScope rolling(m.undone.back().transaction.Id(), m.undone.back().last_nested_id);
    Restore(m.undone.back().pages);
    const Record& record = m.done.emplace_back(TakeLast(m.undone));
    OldestFirst(record.bulletins, &ObeTxnBulletin::Redo);
    return NotifyObservers([&](ObeTxnObserver& observer) { observer.OnRedo(record.transaction); });
}

bool ObeTxnMgr::CanUndo() { return SettleIfIdle() && !manager().done.empty(); }

bool ObeTxnMgr::CanRedo() { return SettleIfIdle() && !manager().undone.empty(); }

void ObeTxnMgr::ClearTxns() { DropLists(); }

std::uint32_t ObeTxnMgr::GetTxnId(ETxnIdKind kind) {
    const auto& open = manager().open;
    if (open.empty()) return kNoTxn;
    return (kind == eOutermostTxn ? open.front() : open.back()).transaction.Id();
}

std::vector<std::uint32_t> ObeTxnMgr::GetTxnStack() { return GetTxnStack(eOpenTxns); }

std::vector<std::uint32_t> ObeTxnMgr::GetTxnStack(ETxnStackKind kind) {
    std::vector<std::uint32_t> ids;
    const auto& open = manager().open;
    if (kind == eFinishedChildren) {
        if (!open.empty()) ids = open.back().finished_children;
        return ids;
    }
    for (const Record& record : open) ids.push_back(record.transaction.Id());
    return ids;
}

bool ObeTxnMgr::GetUndoRedoRange(std::uint32_t& from, std::uint32_t& to) {
    if (manager().rolling) std::tie(from, to) = *manager().rolling;
    return manager().rolling.has_value();
}

std::size_t ObeTxnMgr::UndoMemory() {
    std::size_t pages = 0;
    for (const auto* records : {&manager().open, &manager().done, &manager().undone})
        for (const Record& record : *records) pages += record.pages.size();
    return pages * Obe::detail::PagedMemory::PageSize();
}
