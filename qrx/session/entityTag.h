#pragma once

#include <cstdint>

#include "platform/hux/result.h"
#include "platform/obe/ref.h"
#include "qrx/session/handles.h"

class ObeCloneCommander;
class ObeMetaContext;
class ObeStream;
class QRxPartition;

/// The identity of a kernel entity that survives rolls, a save and a load: its partition, and its tag there.
class QRxEntityTag {
public:
    static constexpr std::int32_t kNoTag = -1;

    QRxEntityTag() = default;
    /// Gives the entity a tag if it has none yet. `partition` is taken on trust.
    QRxEntityTag(ObeRef<QRxPartition> partition, const QRxENTITY& entity);
    QRxEntityTag(ObeRef<QRxPartition> partition, VEK::ENTITY* entity);
    QRxEntityTag(ObeRef<QRxPartition> partition, std::int32_t tagId)
        : partition_(partition), tag_id_(tagId) {}

    ObeRef<QRxPartition> GetPartition() const { return partition_; }
    std::int32_t GetTagId() const { return tag_id_; }
    /// Whether it lacks the partition or the tag.
    bool IsNull() const { return partition_.IsNull() || tag_id_ == kNoTag; }

    bool operator==(const QRxEntityTag&) const = default;

private:
    friend void ObeLoadData(QRxEntityTag& tag, ObeStream& stream);
    friend void ObeFixPtrsData(QRxEntityTag* tag, ObeMetaContext& context);

    ObeRef<QRxPartition> partition_;
    std::int32_t tag_id_ = kNoTag;
};

namespace qrx {

/// The tagged entity; null while it is not in the model.
QRxENTITY GetEntityNeutralCurrency(const QRxEntityTag& tag);

}  // namespace qrx

void ObeSaveData(const QRxEntityTag& tag, ObeStream& stream);
void ObeLoadData(QRxEntityTag& tag, ObeStream& stream);
void ObeFixPtrsData(QRxEntityTag* tag, ObeMetaContext& context);
inline void ObePostRestoreData(QRxEntityTag*, ObeMetaContext&) {}
/// A clone has no kernel history, so it does not get the tag.
inline HuxResult ObeCloneData(const QRxEntityTag&, QRxEntityTag&, ObeCloneCommander*) { return {}; }
inline HuxResult ObePostCloneData(QRxEntityTag&, QRxEntityTag&, ObeCloneCommander*) { return {}; }
