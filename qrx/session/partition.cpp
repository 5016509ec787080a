/*
 * Ties a partition to its kernel history stream from creation to release, and cleans up entities
 * in the stream that have no owner. The constructor settles the flags first, because sealing and
 * the later unregistering depend on them. `ReleaseKernelSide` ends the kernel's part, called by
 * the destructor or, when the segment ends, by the terminator. The geometry cleanups meet in
 * `CleanupGeometry`, whose stream argument decides whether the history is cleaned as well. A
 * partition may have no stream, and the queries then find nothing.
 */
#include "qrx/session/partition.h"

#include <algorithm>

#include "platform/obe/segment.h"
#include "platform/vek/api/customEntity.h"
#include "platform/vek/api/history.h"
#include "platform/vek/model/entity.h"
#include "platform/vek/model/entityList.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/deletion.h"
#include "qrx/session/detail/partitionRegistry.h"
#include "qrx/session/metaTypes.h"

QRX_DEFINE_META(QRxPartition, QRxObject, 2, 0xF18, "30202CF0D511940E10005EA6BBA647B5")

/// Ends the kernel's side of a partition whose segment ends, since no destructor runs then.
class QRxPartitionTerminator : public ObeTerminator {
public:
    explicit QRxPartitionTerminator(ObeRef<QRxPartition> partition)
        : ObeTerminator(Obe::SegmentOf(partition), kOrder), partition_(partition) {}

    void OnTerm(Obe::ESituation situation) override {
        // Nothing is released at process exit. The target test covers a partition that went before
        // its segment ended.
        if (situation != Obe::eProcessExit && partition_.HasTarget()) partition_->ReleaseKernelSide();
    }

private:
    static constexpr std::uint8_t kOrder = 115;

    ObeRef<QRxPartition> partition_;
};

namespace {

VEK::vek_array<ENTITY*> unowned_entities(HISTORY_STREAM* stream) {
    VEK::vek_array<ENTITY*> entities;
    if (stream) KAPI_HISTORY::get_active_entities(stream, /*unowned_only=*/true, entities);
    return entities;
}

bool is_untagged(const ENTITY* entity) {
    std::int32_t tag = VEK::kNoTag;
    // With `assign` false, asking does not itself give the entity a tag.
    KAPI_OBJECT_ID::get_id(entity, tag, /*assign=*/false);
    return tag < 0;
}

}  // namespace

QRxPartition::DeleteCleanupFcn QRxPartition::m_pPartitionDeleteCleanupFcn = nullptr;

QRxPartition::QRxPartition(bool transactable, bool persistent, bool saveActiveEntsOnly, bool allowChildTxns,
                           bool allowPerSegmentRoll, bool scratch, bool allowUndoDelete,
                           bool addToPartitionRegister, bool addToSegmentMap, bool withHistoryStream) {
    // The options in this block count for transactable partitions only: with `transactable` false,
    // a true `persistent` does not make the partition persistent.
    if (transactable) {
        SetFlag(kTransactable);
        SwitchFlag(kPersistent, persistent);
        SetSaveActiveEntsOnly(persistent && saveActiveEntsOnly);
        SwitchFlag(kAllowChildTxns, allowChildTxns);
        SwitchFlag(kAllowPerSegmentRoll, allowPerSegmentRoll);
        SwitchFlag(kAllowUndoDelete, allowUndoDelete);
    }
    SwitchFlag(kScratch, scratch);
    SwitchFlag(kHasNoHistoryStream, !withHistoryStream);
    if (!withHistoryStream || KAPI_HISTORY::create(history_stream_).ok()) MakeTerminator();
    // Needs the transactable flag and the stream, so it comes after both.
    SealIfTransactable();

    if (addToPartitionRegister) {
        // `Unregister` goes by this flag. Without `addToPartitionRegister`, `addToSegmentMap` has
        // no effect.
        SetFlag(kAddToPartitionRegister);
        SwitchFlag(kAddToSegmentMap, addToSegmentMap);
        QRxPartitionRegistry::Of(*this).Register(*this, addToSegmentMap);
    }
}

QRxPartition::~QRxPartition() {
    ReleaseKernelSide();
    delete terminator_;
}

void QRxPartition::Dump_Attributes(ObeDumpAttrs& attributes) {
    constexpr std::pair<Flag, std::wstring_view> kFlagNames[] = {
        {kPersistent, L"Persistent"},
        {kSaveActiveEntsOnly, L"SaveActiveEntsOnly"},
        {kAllowChildTxns, L"AllowChildTxns"},
        {kAllowPerSegmentRoll, L"AllowPerSegmentRoll"},
        {kTransactable, L"Transactable"},
        {kScratch, L"Scratch"},
        {kSaveActiveEntsOnlyOnNextSave, L"SaveActiveEntsOnlyOnNextSave"},
        {kAllowUndoDelete, L"AllowUndoDelete"},
        {kAddToPartitionRegister, L"AddToPartitionRegister"},
        {kAddToSegmentMap, L"AddToSegmentMap"},
        {kHasNoHistoryStream, L"HasNoHistoryStream"},
    };
    ObeIDed::Dump_Attributes(attributes);
    attributes.AddAttr(L"FileVersionNumber", file_version_);
    for (const auto& [flag, name] : kFlagNames)
        if (IsFlagOn(flag)) attributes.AddAttr(L"Flags", name);
}

void QRxPartition::SetPartitionDeleteCleanupFcn(DeleteCleanupFcn cleanup) {
    m_pPartitionDeleteCleanupFcn = cleanup;
}

void QRxPartition::SealIfTransactable() const {
    if (IsTransactable() && history_stream_) KAPI_HISTORY::seal(history_stream_).ignore();
}

void QRxPartition::SetActive() const {
    if (history_stream_) KAPI_HISTORY::set_default(history_stream_);
}

bool QRxPartition::IsAtMark() const {
    bool at_mark = false;
    // A missing stream or a failed call counts as not being at a mark.
    return history_stream_ && KAPI_HISTORY::at_mark(at_mark, history_stream_).ok() && at_mark;
}

void QRxPartition::CleanupUnownedGeometry() {
    QRxHandleSet<QRxENTITY> geometry;
    GetUnownedActiveGeometry(geometry);
    // The null stream limits the cleanup to the geometry.
    CleanupGeometry(geometry, nullptr);
}

bool QRxPartition::CleanupUnownedGeometryAndBulletins() { return CleanupUnownedGeometryAndBulletins({}); }

bool QRxPartition::CleanupUnownedGeometryAndBulletins(const QRxHandleSet<QRxENTITY>& keep) {
    QRxHandleSet<QRxENTITY> geometry;
    GetUnownedActiveGeometry(keep, geometry);
    return CleanupGeometry(geometry, history_stream_);
}

void QRxPartition::CleanupKnownUnownedGeometryAndBulletins(QRxHandleSet<QRxENTITY>& entities) {
    // Without this test a missing stream would be passed on as null, which asks `CleanupGeometry`
    // for the geometry alone.
    if (history_stream_) CleanupGeometry(entities, history_stream_);
}

bool QRxPartition::CleanupGeometry(const QRxHandleSet<QRxENTITY>& entities, HISTORY_STREAM* stream) {
    ENTITY_LIST geometry;
    for (const QRxENTITY& entity : entities)
        if (KAPI_LEGACY::is_geometry_entity(xqrx::GetPointer(entity))) geometry.add(xqrx::GetPointer(entity));
    // Without geometry the kernel is not called at all, so the bulletins in the stream stay too.
    if (geometry.empty()) return false;

    const QRxSetActivePartition scope{ObeRef(this)};
    KAPI_LEGACY::cleanup_unowned_geometry_and_history(geometry, stream);
    return true;
}

int QRxPartition::CleanupUntaggedEntities() {
    const QRxSetActivePartition scope{ObeRef(this)};
    int deleted = 0;
    for (ENTITY* entity : unowned_entities(history_stream_)) {
        // Untagged geometry is passed over here and left to the geometry cleanups. Of a tagged
        // body, an untagged body and an untagged surface, all unowned, only the untagged body is
        // deleted, and the result is 1.
        if (!is_untagged(entity) || KAPI_LEGACY::is_geometry_entity(entity)) continue;
        qrx::delete_kernel_entity(entity);
        ++deleted;
    }
    return deleted;
}

int QRxPartition::GetNumUntaggedEntities() const {
    // Geometry is counted here, so for the same three entities the number is 2.
    return static_cast<int>(std::ranges::count_if(unowned_entities(history_stream_), is_untagged));
}

void QRxPartition::GetUnownedActiveGeometry(QRxHandleSet<QRxENTITY>& out) const {
    GetUnownedActiveGeometry({}, out);
}

void QRxPartition::GetUnownedActiveGeometry(const QRxHandleSet<QRxENTITY>& exclude,
                                            QRxHandleSet<QRxENTITY>& out) const {
    // Adds to `out`, which is not cleared first.
    for (ENTITY* entity : unowned_entities(history_stream_))
        if (KAPI_LEGACY::is_geometry_entity(entity) && !exclude.contains(xqrx::MakeCurrency(entity)))
            out.insert(xqrx::MakeCurrency(entity));
}

void QRxPartition::GetAllUserAttributes(ObeVector<QRxENTITY>& out) const {
    VEK::vek_array<ATTRIB_CUSTOM*> attribs;
    // On a missing stream or a failed call `out` keeps what it had; otherwise the attributes are
    // appended to it.
    if (!history_stream_ || !KAPI_LEGACY::get_active_custom_attributes(history_stream_, attribs).ok()) return;
    for (ENTITY* attrib : attribs) out.push_back(xqrx::MakeCurrency(attrib));
}

void QRxPartition::MakeTerminator() {
    ObeSegment* segment = Obe::SegmentOf(this);
    // Where the segment takes no terminator, the release is left to the destructor.
    if (segment && segment->AcceptsTerminators()) terminator_ = new (segment) QRxPartitionTerminator(this);
}

void QRxPartition::CallDeleteCleanupFcn() {
    if (m_pPartitionDeleteCleanupFcn) m_pPartitionDeleteCleanupFcn(this);
}

void QRxPartition::Unregister() {
    if (IsAddToPartitionRegister()) QRxPartitionRegistry::Of(*this).Unregister(*this);
}

void QRxPartition::ClearHistoryStream() {
    if (!history_stream_) return;
    // Must come while `history_stream_` is still set, since the unowned geometry is looked up
    // through it.
    CleanupUnownedGeometry();
    // The member becomes null before the kernel clears the stream, so a second release finds no
    // stream and returns early.
    KAPI_HISTORY::clear(std::exchange(history_stream_, nullptr), /*keep_entities=*/false);
}

void QRxPartition::ReleaseKernelSide() {
    // The callback runs first, while the partition still has its stream and its registration.
    // Unregistering does not wait on a stream, because a partition without one may be registered
    // too.
    if (history_stream_) CallDeleteCleanupFcn();
    Unregister();
    ClearHistoryStream();
}
