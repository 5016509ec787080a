/*
 * Translates between entities and numbers. Tags go through `QRxEntityTag` together with a
 * partition, while node ids are found by a linear search of the wrappers in a segment, where the
 * first match wins. The id lookups differ in the segment they search: the document's body segment,
 * or that of the entity's own partition.
 */
#include "qrx/queries/identities.h"

#include "platform/host/bodyInterface.h"
#include "qrx/ObeZodu/entityContainer.h"
#include "qrx/ObeZodu/entityWrapper.h"
#include "qrx/attributes/accessors.h"
#include "qrx/queries/navigation.h"
#include "qrx/queries/predicates.h"
#include "qrx/session/entityTag.h"
#include "qrx/session/partitionLookup.h"

namespace qrx {

namespace {

ObeSegment* body_segment(ObeDatabase* database, bool alternate) {
    // Null for a null database, and for one without the body interface.
    const auto* bodies = database ? EKxFind<EKxBody>(Obe::InterfaceSet(*database)) : nullptr;
    if (!bodies) return nullptr;
    return alternate ? bodies->AlternateBodySegment() : bodies->BodySegment();
}

template <class Predicate>
const ObeZoduEntityWrapper* find_wrapper(const ObeSegment* segment, Predicate matches) {
    if (const ObeZoduEntityContainer* container = ObeZoduEntityContainer::Of(segment))
        for (const ObeRef<ObeZoduEntityWrapper>& wrapper : container->GetWrappers())
            if (wrapper.HasTarget() && matches(*wrapper)) return wrapper.Get();
    return nullptr;
}

std::uint32_t node_id_in(const ObeSegment* segment, const QRxENTITY& body) {
    if (!is_BODY(body)) return 0;
    const auto* wrapper =
        find_wrapper(segment, [&](const auto& candidate) { return candidate.GetEntity() == body; });
    return wrapper ? wrapper->GetNodeId() : 0;
}

}  // namespace

QRxENTITY Activate(std::int32_t tag, ObeRef<QRxPartition> partition) {
    return GetEntityNeutralCurrency(QRxEntityTag(partition, tag));
}

std::int32_t Passivate(QRxENTITY entity, ObeRef<QRxPartition> partition) {
    return QRxEntityTag(partition.IsNull() ? PartitionOf(entity) : partition, entity).GetTagId();
}

QRxBODY GetBody(ObeDatabase* database, std::uint32_t id, bool alt) {
    const auto* wrapper = find_wrapper(body_segment(database, alt), [&](const auto& candidate) {
        // The null test is part of the match, so a wrapper with the right id but no entity is
        // passed over and the search goes on.
        return candidate.GetNodeId() == id && candidate.GetEntity().IsNotNULL();
    });
    return wrapper ? wrapper->GetEntity() : QRxENTITY();
}

std::uint32_t GetBodyId(ObeDatabase* database, const QRxENTITY& entity) {
    const QRxENTITY owner = get_owner_entity(entity);
    // The context's id wins without a look at the wrappers, even if it is 0.
    if (HasBodyManagementContext(owner)) return GetBodyManagementContextId(owner);
    return node_id_in(body_segment(database, /*alternate=*/false), owner);
}

std::uint32_t find_node_id(const QRxENTITY& entity) {
    return node_id_in(GetEntityObeSegment(entity), get_owner_entity(entity));
}

ObeSegment* GetEntityObeSegment(const QRxENTITY& entity) { return Obe::SegmentOf(PartitionOf(entity)); }

}  // namespace qrx
