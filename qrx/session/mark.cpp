/*
 * Builds, compares, resolves and stores marks, which at heart are a partition, a number and a flag
 * that says whether the number is the id of a kernel state or of the board's. `Resolve` looks the
 * id up afresh in the partition's history stream, so a mark holds no kernel pointer that could
 * dangle, and the two functions at the end rely on it. Save and Load must agree on the order of
 * the fields; LoadMigrate reads the shorter form, which lacks the invalidated flag.
 */
#include "qrx/session/mark.h"

#include "platform/obe/data.h"
#include "platform/vek/api/history.h"
#include "qrx/session/metaTypes.h"
#include "qrx/session/transactablePartition.h"

QRX_DEFINE_VALUE_META(QRxMark, 1, 0x200, "59A2F2A0264A75606CDF698CCC81EC98")

bool QRxAllowInvalidatedQRxMarks::m_bOn = false;

void ObeLoadData(QRxMarkOld& mark, ObeStream& stream) { stream >> mark.partition >> mark.index; }

QRxMark::QRxMark(ObeRef<QRxTransactablePartition> partition, std::int32_t index)
    : partition_(partition), index_(index), names_kernel_state_(false) {}

QRxMark::QRxMark(ObeRef<QRxTransactablePartition> partition, const DELTA_STATE* state) {
    // When the kernel gives no id, the members keep their defaults and the mark is null.
    if (std::int32_t id; KAPI_HISTORY::get_state_id(state, id).ok()) {
        partition_ = partition;
        index_ = id;
    }
}

QRxMark::QRxMark(const QRxMarkOld& old) : partition_(old.partition), index_(old.index) {}

bool QRxMark::operator==(const QRxMark& other) const {
    return partition_ == other.partition_ && names_kernel_state_ == other.names_kernel_state_ &&
           index_ == other.index_;
}

bool QRxMark::IsNull() const {
    // An index of -1 means null only where the partition has a history stream; a mark of the board
    // with that index is not null. The target is tested first because the partition is then
    // dereferenced.
    return !partition_.HasTarget() || (!partition_->HasNoHistoryStream() && index_ == eNullTagId);
}

DELTA_STATE* QRxMark::Resolve() const {
    DELTA_STATE* state = nullptr;
    if (names_kernel_state_ && partition_.HasTarget() && partition_->HistoryStream())
        KAPI_HISTORY::get_state_from_id(index_, state, partition_->HistoryStream()).ignore();
    return state;
}

void QRxMark::Dump_Name(std::vector<std::wstring>& names) { names.emplace_back(L"QRxMark"); }

void QRxMark::Dump_Children(ChildrenType type, std::wstring&, std::vector<IDumpObj*>& children) {
    if (type == eOwnedChildren && partition_.HasTarget()) children.push_back(partition_.Get());
}

void QRxMark::Dump_Attributes(ObeDumpAttrs& attributes) {
    attributes.AddAttr(L"Tag Id", index_ == eNullTagId ? L"eNullTagId" : std::to_wstring(index_));
    attributes.AddAttr(L"Invalidated", invalidated_);
}

void QRxMark::Save(ObeStream& stream) const {
    stream << partition_ << names_kernel_state_ << index_ << invalidated_;
}

void QRxMark::Load(ObeStream& stream) {
    stream >> partition_ >> names_kernel_state_ >> index_ >> invalidated_;
}

void QRxMark::LoadMigrate(ObeStream& stream) {
    stream >> partition_ >> names_kernel_state_ >> index_;
    invalidated_ = false;
}

void QRxMark::FixPtrs(ObeMetaContext& context) { ObeFixPtrsData(&partition_, context); }

void QRxMark::FixPtrsMigrate(ObeMetaContext& context) { FixPtrs(context); }

namespace qrx {

bool MergeDeltaStates(const QRxMark& first, const QRxMark& second) {
    // A mark of the board ends the test before the kernel is called.
    return first.NamesKernelState() && second.NamesKernelState() &&
           KAPI_HISTORY::merge_delta_states(first.Resolve(), second.Resolve()).ok();
}

void CheckBodyCreationDeletion(const QRxMark& mark, ObeVector<QRxBODY>& bodies) {
    const DELTA_STATE* state = mark.Resolve();
    if (!state) return;
    VEK::vek_array<BODY*> created, deleted;
    KAPI_LEGACY::find_delta_state_created_and_deleted_bodies(state, created, deleted).ignore();
    bodies.clear();
    for (BODY* body : created) {
        // A body both created and deleted within the state is left out: created {A, B} with
        // deleted {B} gives {A}.
        if (std::ranges::count(deleted, body) == 0) bodies.push_back(xqrx::MakeCurrency(body));
    }
}

}  // namespace qrx
