/*
 * Translates between a kernel entity and its tag number, and stores a tag in a stream as its
 * partition followed by the number.
 */
#include "qrx/session/entityTag.h"

#include "platform/obe/data.h"
#include "platform/vek/api/history.h"
#include "qrx/session/partition.h"

QRxEntityTag::QRxEntityTag(ObeRef<QRxPartition> partition, const QRxENTITY& entity)
    : QRxEntityTag(partition, xqrx::GetPointer(entity)) {}

QRxEntityTag::QRxEntityTag(ObeRef<QRxPartition> partition, ENTITY* entity) : partition_(partition) {
    // A null entity or a failed request leaves kNoTag in place, so the tag reports IsNull.
    if (std::int32_t id; entity && KAPI_OBJECT_ID::get_id(entity, id).ok()) tag_id_ = id;
}

QRxENTITY qrx::GetEntityNeutralCurrency(const QRxEntityTag& tag) {
    const QRxPartition* partition = tag.GetPartition().Get();
    if (tag.IsNull() || !partition || !partition->HistoryStream()) return {};
    ENTITY* entity = nullptr;
    // The number identifies an entity only within its own partition, so the lookup is given that
    // partition's stream.
    if (!KAPI_OBJECT_ID::lookup(tag.GetTagId(), entity, partition->HistoryStream()).ok()) return {};
    return xqrx::MakeCurrency(entity);
}

void ObeSaveData(const QRxEntityTag& tag, ObeStream& stream) {
    stream << tag.GetPartition() << tag.GetTagId();
}

// Reads in the order in which ObeSaveData writes.
void ObeLoadData(QRxEntityTag& tag, ObeStream& stream) { stream >> tag.partition_ >> tag.tag_id_; }

void ObeFixPtrsData(QRxEntityTag* tag, ObeMetaContext& context) { ObeFixPtrsData(&tag->partition_, context); }
