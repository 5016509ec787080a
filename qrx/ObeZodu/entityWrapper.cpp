/*
 * Ties a host object to a kernel body, either by a tag or, after an old record is loaded, by
 * holding the restored body directly. `LoadMigrate` fills the held body, and
 * `CopyEntityToOwnerPartition` later exchanges it for a tagged copy; that has to happen before a
 * save, which writes only the tag. `SetEntity` posts its tag change as a bulletin, while rolling,
 * clearing and loading write the tag directly.
 */
#include "qrx/ObeZodu/entityWrapper.h"

#include "platform/hux/exception.h"
#include "platform/hux/util.h"
#include "platform/obe/data.h"
#include "platform/vek/api/cells.h"
#include "platform/vek/model/entityList.h"
#include "platform/vek/model/topology.h"
#include "qrx/ObeZodu/obeFile.h"
#include "qrx/construction/copies.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/brepBulletin.h"
#include "qrx/session/deletion.h"
#include "qrx/session/metaTypes.h"
#include "qrx/session/partitionLookup.h"
#include "qrx/session/scratchPartitions.h"

QRX_DEFINE_META(ObeZoduEntityWrapper, ObeIDed, 3, 0xF18, "21750FCCD1112780E38619962259017A")

namespace {

constexpr HuxError kCopyFailed{"ObeZoduEntityWrapper", 0xE0120141, 253};
/// By the stored version.
constexpr HuxError kRestoreFailed[] = {
    {"ObeZoduEntityWrapper", 0xE0120141, 408},
    {"ObeZoduEntityWrapper", 0xE0120141, 457},
    {"ObeZoduEntityWrapper", 0xE0120141, 505},
};

// Given to a wrapper that is constructed from a stream, until loading overwrites it with the
// version read.
constexpr std::int32_t kFileVersionBeforeLoad = 42;

// Bit 0 holds the use and bits 1 and 2 the type. Type 2 as a work body is stored as (2 << 1) | 1 =
// 5, and (5 & 6) >> 1 gives 2 back.
constexpr std::uint8_t kUseBit = 0x1;
constexpr std::uint8_t kTypeBits = 0x6;
constexpr int kTypeShift = 1;

QRxEntityTag TagOf(const QRxENTITY& entity) {
    return entity.IsNULL() ? QRxEntityTag() : QRxEntityTag(qrx::PartitionOf(entity), entity);
}

}  // namespace

std::int32_t ObeZoduEntityWrapper::m_staticFileVersionNumber = m_staticCurrentVersionNumber;
void (*ObeZoduEntityWrapper::m_fBodyPostRestore)(const QRxBODY&) = nullptr;

ObeZoduEntityWrapper::ObeZoduEntityWrapper(const QRxENTITY& entity, std::uint32_t nodeId, Wbx::BodyType type,
                                           Wbx::BodyUse use)
    : node_id_(nodeId), tag_(TagOf(entity)) {
    SetType(type);
    SetUse(use);
}

ObeZoduEntityWrapper::ObeZoduEntityWrapper(const ObeStream* stream)
    : ObeIDed(stream), file_version_(kFileVersionBeforeLoad) {}

QRxENTITY ObeZoduEntityWrapper::GetEntity() const {
    if (const QRxENTITY tagged = qrx::GetEntityNeutralCurrency(tag_); tagged.IsNotNULL()) return tagged;
    if (held_.IsNotNULL() && !transformed_ && m_fBodyPostRestore) {
        // Set before the call, so that a hook which asks this wrapper for its entity gets the held
        // body instead of starting the hook again. Without a hook the flag stays false, and one
        // installed later still runs.
        transformed_ = true;
        m_fBodyPostRestore(held_);
    }
    return held_;
}

void ObeZoduEntityWrapper::SetEntity(const QRxENTITY& entity) {
    const QRxEntityTag before = std::exchange(tag_, TagOf(entity));
    QRxBrepEntityTagBulletin::Post(this, before, tag_);
}

bool ObeZoduEntityWrapper::RestoreBrepDelta(const QRxDeltaEntityTag&, const QRxDeltaEntityTag& to) {
    // With the held body forgotten, the rolled tag alone decides what `GetEntity` answers.
    held_ = {};
    tag_ = to.tag;
    return false;
}

Wbx::BodyType ObeZoduEntityWrapper::GetType() const {
    return Wbx::BodyType((flags_ & kTypeBits) >> kTypeShift);
}

void ObeZoduEntityWrapper::SetType(Wbx::BodyType type) {
    // `SetFlag` can only add bits. Without clearing first, setting type 1 over type 2 would leave
    // 3.
    UnsetFlag(kTypeBits);
    SetFlag(type << kTypeShift);
}

Wbx::BodyUse ObeZoduEntityWrapper::GetUse() const {
    return IsFlagOn(kUseBit) ? Wbx::eWorkBody : Wbx::eResultBody;
}

void ObeZoduEntityWrapper::SetUse(Wbx::BodyUse use) {
    UnsetFlag(kUseBit);
    SetFlag(use);
}

void ObeZoduEntityWrapper::CopyEntityToOwnerPartition() {
    if (held_.IsNULL()) return;
    const ObeRef<QRxPartition> owner = qrx::PartitionOfObeSegmented(Obe::SegmentOf(this));
    const QRxSetActivePartition active(owner);
    QRxBODY copy;
    // The copy is made before anything changes, so a failure throws with the tag and the held body
    // as they were. Only after the copy is tagged is the held body deleted; a second call then
    // finds nothing held and returns.
    if (qrx::copy_body(held_, copy, owner, /*allowPlainCopy=*/false).IsError())
        HuxException::Throw(kCopyFailed);
    SetEntity(copy);
    qrx::delete_entity(std::exchange(held_, {}));
}

void ObeZoduEntityWrapper::StripCellularTopology() {
    // Reads the tag or the held body directly instead of through `GetEntity`, so the host's hook
    // is not run.
    const QRxENTITY entity = tag_.IsNull() ? held_ : qrx::GetEntityNeutralCurrency(tag_);
    if (BODY* body = VEK::entity_cast<BODY>(xqrx::GetPointer(entity))) {
        const QRxSetActivePartition active(entity);
        KAPI_CTOP::remove(body).ignore();
    }
}

void ObeZoduEntityWrapper::ClearComplexTemplateStateValue() {
    for (const QRxENTITY& entity : {qrx::GetEntityNeutralCurrency(tag_), held_}) {
        if (entity.IsNotNULL()) qrx::delete_entity(entity);
    }
    tag_ = {};
    held_ = {};
}

void ObeZoduEntityWrapper::Dump_Name(std::vector<std::wstring>& names) {
    ObeIDed::Dump_Name(names);
    names.push_back(L"[id=" + std::to_wstring(static_cast<std::int32_t>(node_id_)) + L"]");
}

void ObeZoduEntityWrapper::Dump_Attributes(ObeDumpAttrs& attributes) {
    constexpr std::array kTypeNames{L"Solid", L"Surface", L"Wire"};
    ObeIDed::Dump_Attributes(attributes);
    attributes.AddAttr(L"%FN7NodeId", node_id_);
    attributes.AddAttr(L"EntityTagId", tag_.GetTagId());
    attributes.AddAttr(L"Partition", tag_.GetPartition());
    attributes.AddAttr(L"IsEntityNull", IsEntityNull());
    // Two bits can hold a 3, which has no name here; the test keeps the lookup within the array.
    if (GetType() < kTypeNames.size()) attributes.AddAttr(L"%FN4Type", kTypeNames[GetType()]);
    attributes.AddAttr(L"%FN4Use", GetUse() == Wbx::eWorkBody ? L"WorkBody" : L"Result");
    attributes.AddAttr(L"FileVersionNumber", file_version_);
    attributes.AddAttr(L"Transformed", transformed_);
}

void ObeZoduEntityWrapper::Save(ObeStream& stream) const {
    // The alert does not stop the save, which goes on to write the tag even if it is null.
    if (held_.IsNotNULL()) Hux::BugAlertBox(L"Save a unmigrated segment ", /*modal=*/true, nullptr);
    stream.SaveBase();
    stream << node_id_ << flags_ << tag_ << m_staticCurrentVersionNumber;
}

void ObeZoduEntityWrapper::Load(ObeStream& stream) {
    stream.LoadBase();
    stream >> node_id_ >> flags_ >> tag_ >> file_version_;
}

// Reads versions 0 to 2, which end in the kernel data itself. Version 1 added the file version and
// version 2 the flags. Values that are not kept, such as the node id before version 2, must still
// be read to bring the stream to the next one.
void ObeZoduEntityWrapper::LoadMigrate(ObeStream& stream) {
    stream.LoadBase();
    const std::uint16_t version = stream.StoredVersion();
    const auto node_id = stream.Read<std::uint32_t>();
    if (version >= 2) {
        node_id_ = node_id;
        stream >> flags_;
    }
    file_version_ = version >= 1 ? stream.Read<std::int32_t>() : 0;
    stream.Read<bool>();
    RestoreHeldEntity(stream, kRestoreFailed[version]);
}

void ObeZoduEntityWrapper::RestoreHeldEntity(ObeStream& stream, const HuxError& failure) {
    ObeZoduStream kernel_data(stream);
    ObeFile file(&kernel_data);
    const QRxSetActivePartition active(QRxScratchPartitionManualClear::GetScratchPartitionManualClear());
    // Publishes the record's version while the kernel data is read, so `file_version_` has to be
    // set before this function is called. The former value comes back on return and also when the
    // restore throws.
    const FileVersionScope restoring(file_version_);
    outcome result;
    ENTITY_LIST entities;
    if (!qrx::restore_entities(result, &file, entities).ok()) HuxException::Throw(failure);
    held_ = xqrx::MakeCurrency(entities[0]);
}

void ObeZoduEntityWrapper::FixPtrs(ObeMetaContext& context) {
    context.FixBasePtrs();
    ObeFixPtrsData(&tag_, context);
}

HuxResult ObeZoduEntityWrapper::Clone(ObeZoduEntityWrapper* target, ObeCloneCommander* commander) const {
    target->node_id_ = node_id_;
    target->flags_ = flags_;
    target->tag_ = {};
    return commander->CloneBase();
}
