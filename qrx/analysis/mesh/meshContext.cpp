/*
 * Keeps contexts of the mesh library in step with document segments and with the host's undo. A
 * context registers under a serial number when it is made and leaves the table when it is
 * destroyed. Links store only that number and look it up on each use, so bodies, terminators and
 * bulletins may outlive the context. A history scope compares the history nodes at its start and
 * end, and posts a bulletin that rolls the context between the two.
 */
#include "qrx/analysis/mesh/meshContext.h"

#include <mutex>
#include <unordered_map>

#include "qrx/analysis/mesh/meshUtil.h"

namespace {

constexpr std::uint8_t kTerminatorOrder = 119;

/// The contexts that are alive, by their serial numbers, which are never used again.
class LiveContexts {
public:
    // The increment comes before the use, so serials start at 1 and 0 stays free for a link
    // without a context.
    static std::uint64_t Add(HXTxPolysculptContext* context) {
        const std::scoped_lock lock(mutex_);
        if (!table_) table_ = new Table;
        table_->emplace(++last_serial_, context);
        return last_serial_;
    }

    static void Remove(std::uint64_t serial) {
        const std::scoped_lock lock(mutex_);
        table_->erase(serial);
        // Only the table goes with the last context. `last_serial_` counts on, so an old link
        // cannot match a context that is added later.
        if (table_->empty()) delete std::exchange(table_, nullptr);
    }

    // The lock covers the lookup alone: the pointer is good only until the context is deleted.
    static HXTxPolysculptContext* Find(std::uint64_t serial) {
        const std::scoped_lock lock(mutex_);
        return table_ && table_->contains(serial) ? table_->at(serial) : nullptr;
    }

private:
    using Table = std::unordered_map<std::uint64_t, HXTxPolysculptContext*>;

    static inline std::mutex mutex_;
    /// It lives as long as any context does: those of a host can outlast the library's static objects.
    static inline Table* table_ = nullptr;
    static inline std::uint64_t last_serial_ = 0;
};

ObeDatabase* DatabaseOf(const void* object) {
    const ObeSegment* segment = Obe::SegmentOf(object);
    return segment ? segment->Database() : nullptr;
}

}  // namespace

QRxMeshContextLink::QRxMeshContextLink(const HXTxPolysculptContext* context)
    : serial_(context ? context->serial_ : 0) {}

HXTxPolysculptContext* QRxMeshContextLink::Get() const { return LiveContexts::Find(serial_); }

QRxPolysculptContext* QRxMeshContextLink::GetQRx() const {
    HXTxPolysculptContext* context = Get();
    return context && context->IsQRxPolysculptContext() ? static_cast<QRxPolysculptContext*>(context)
                                                        : nullptr;
}

HXTxPolysculptContext::HXTxPolysculptContext() : serial_(LiveContexts::Add(this)) {
    QRxMeshUtil::CreateMeshContext(context_);
}

HXTxPolysculptContext::~HXTxPolysculptContext() {
    // Unregistering comes first, so links already answer null while the context's meshes and
    // selections are being deleted.
    LiveContexts::Remove(serial_);
    QRxMeshUtil::DeleteMeshContext(context_);
}

void HXTxPolysculptContext::EnableHistory(bool enable) { QRxMeshUtil::EnableHistory(context_, enable); }

bool HXTxPolysculptContext::HistoryEnabled() const { return QRxMeshUtil::IsHistoryEnabled(context_); }

void HXTxPolysculptContext::GetMeshes(std::vector<PSC::MESH*>& meshes) const {
    if (!HXTxMeshUtil::GetMeshes(context_, meshes)) meshes.clear();
}

QRxPolysculptContext::QRxPolysculptContext(ObeSegment* segment) {
    if (segment) {
        // The terminator lies in the segment itself and holds the context by a link, so a context
        // that was deleted earlier leaves it nothing to delete.
        new (segment) QRxMeshContextTerminator(segment, kTerminatorOrder, this);
        thread_map_ = std::make_unique<HuxThreading::HuxThreadMapData>();
        thread_map_->Initilize(HuxThreading::CreateDeletableThreadVoidPMap);
    }
    EnableHistory(false);
}

QRxMeshHistoryNode QRxPolysculptContext::GetCurrentHistoryNode() const {
    PSC::HISTORY_NODE node;
    QRxMeshUtil::GetCurrentHistoryNode(GetMeshContext(), node);
    return QRxMeshHistoryNode(node);
}

bool QRxPolysculptContext::RollToHistoryNode(const QRxMeshHistoryNode& node) {
    return QRxMeshUtil::MoveToHistoryNode(GetMeshContext(), node.Get());
}

QRxMeshContextTerminator::QRxMeshContextTerminator(ObeSegment* segment, std::uint8_t order,
                                                   QRxPolysculptContext* context)
    : ObeTerminator(segment, order), context_(context) {}

void QRxMeshContextTerminator::OnTerm(Obe::ESituation situation) {
    if (situation != Obe::eProcessExit) delete context_.Get();
}

QRxMeshTxnBulletin::QRxMeshTxnBulletin(QRxPolysculptContext* context, const QRxMeshHistoryNode& before,
                                       const QRxMeshHistoryNode& after)
    : ObeTxnBulletin(DatabaseOf(context), Obe::SegmentOf(context)),
      context_(context),
      before_(before),
      after_(after) {}

void QRxMeshTxnBulletin::RollTo(const QRxMeshHistoryNode& node) const {
    // The lookup waits until undo or redo runs, because the bulletin can outlive the context; in
    // that case nothing is rolled.
    if (QRxPolysculptContext* context = context_.GetQRx()) context->RollToHistoryNode(node);
}

QRxMeshHistoryScope::QRxMeshHistoryScope(QRxPolysculptContext* context) {
    // Leaving the link unset makes the destructor post nothing, even if history is switched on
    // while the scope lives.
    if (!context || !context->HistoryEnabled()) return;
    context_ = context;
    start_ = context->GetCurrentHistoryNode();
}

QRxMeshHistoryScope::~QRxMeshHistoryScope() {
    // Looked up again, since the context may have been deleted or its history switched off within
    // the scope.
    QRxPolysculptContext* context = context_.GetQRx();
    if (!context || !context->HistoryEnabled()) return;
    // A history that did not move gets no bulletin.
    if (const QRxMeshHistoryNode end = context->GetCurrentHistoryNode(); end != start_)
        new QRxMeshTxnBulletin(context, start_, end);
}
