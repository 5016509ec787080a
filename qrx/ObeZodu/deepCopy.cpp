/*
 * Finds the entities that the kernel cannot deep copy and strips them, either from the body that a
 * wrapper holds or from a whole partition. The collecting functions add to handle sets, which the
 * stripping step then works through. Stripping does not choose a partition itself, so whoever
 * calls it makes the right one active first. The partition cleanup also drops the bulletins of
 * what it stripped.
 */
#include "qrx/ObeZodu/deepCopy.h"

#include "platform/vek/api/attrib.h"
#include "platform/vek/api/deepCopy.h"
#include "platform/vek/api/history.h"
#include "platform/vek/model/entityList.h"
#include "qrx/ObeZodu/entityWrapper.h"
#include "qrx/queries/collection.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/deletion.h"
#include "qrx/session/partition.h"

namespace {

using Entities = QRxHandleSet<QRxENTITY>;

HISTORY_STREAM* StreamOf(ObeRef<QRxPartition> partition) {
    return partition.HasTarget() ? partition->HistoryStream() : nullptr;
}

VEK::vek_array<ENTITY*> ActiveEntities(ObeRef<QRxPartition> partition) {
    VEK::vek_array<ENTITY*> entities;
    if (HISTORY_STREAM* stream = StreamOf(partition))
        KAPI_HISTORY::get_active_entities(stream, /*unowned_only=*/true, entities).ignore();
    return entities;
}

void AddIfUnsupported(ENTITY* entity, Entities& found) {
    if (!KAPI_LEGACY::supports_deep_copy(entity)) found.insert(xqrx::MakeCurrency(entity));
}

}  // namespace

// Adds to `found` without clearing it, so that one set can gather from several bodies.
void ObeZoduEntityWrapper::CheckForNonDeepCopyableEntities(QRxBODY body, Entities& found) {
    if (body.IsNULL()) return;
    ObeVector<QRxENTITY> entities;
    qrx::get_all_entities(body, entities);
    for (const QRxENTITY& entity : entities) AddIfUnsupported(xqrx::GetPointer(entity), found);
}

// The set keeps its handles after the strip. Callers rely on that: the migration tests it for
// emptiness afterwards, and the cleanup uses it to find the bulletins.
void ObeZoduEntityWrapper::StripNonDeepCopyableEntities(Entities& entities) {
    for (const QRxENTITY& handle : entities) {
        ENTITY* entity = xqrx::GetPointer(handle);
        if (auto* attrib = VEK::entity_cast<ATTRIB>(entity)) {
            // An attribute is removed whether or not it has an owner. Anything else is deleted
            // only when nothing owns it, so an unsupported part inside a body stays.
            KAPI_ATTRIB::remove_attrib(attrib).ignore();
        } else if (entity && !entity->is_owned()) {
            qrx::delete_entity(handle);
        }
    }
}

bool ObeZoduEntityWrapper::NonDeepCopyableEntityMigrationCode() {
    if (held_.IsNULL()) return false;
    const QRxSetActivePartition active(held_);
    Entities found;
    CheckForNonDeepCopyableEntities(held_, found);
    StripNonDeepCopyableEntities(found);
    return !found.empty();
}

// What sits inside bodies, or is already deleted, goes into `found`, which is reported but not
// stripped. With one unsupported entity inside a body and another on its own, only the second is
// stripped, and the answer is true.
bool ObeZoduEntityWrapper::NonDeepCopyableEntityCleanupCode(ObeRef<QRxPartition> partition) {
    if (!StreamOf(partition)) return false;
    const QRxSetActivePartition active(partition);
    Entities found;
    qrx::GetEntitiesNotSupportingDeepCopy(partition, found);
    VEK::vek_array<ENTITY*> deleted;
    KAPI_LEGACY::find_history_stream_deleted_entities(StreamOf(partition), deleted).ignore();
    for (ENTITY* entity : deleted) AddIfUnsupported(entity, found);

    Entities cleanable;
    qrx::GetCleanableEntitiesNotSupportingDeepCopy(partition, found, cleanable);
    qrx::CleanupCleanableEntitiesNotSupportingDeepCopy(partition, cleanable);
    return !found.empty() || !cleanable.empty();
}

namespace qrx {

void GetEntitiesNotSupportingDeepCopy(ObeRef<QRxPartition> partition, Entities& found) {
    for (ENTITY* entity : ActiveEntities(partition)) {
        if (entity->kind() == VEK::EntityKind::kBody)
            ObeZoduEntityWrapper::CheckForNonDeepCopyableEntities(xqrx::MakeCurrency(entity), found);
    }
}

void GetCleanableEntitiesNotSupportingDeepCopy(ObeRef<QRxPartition> partition, const Entities& known,
                                               Entities& cleanable) {
    for (ENTITY* entity : ActiveEntities(partition)) {
        if (!known.contains(xqrx::MakeCurrency(entity))) AddIfUnsupported(entity, cleanable);
    }
}

void CleanupCleanableEntitiesNotSupportingDeepCopy(ObeRef<QRxPartition> partition, Entities& entities) {
    if (entities.empty()) return;
    // `front()` needs a filled set, hence the early return above.
    const QRxSetActivePartition active(entities.front());
    ObeZoduEntityWrapper::StripNonDeepCopyableEntities(entities);
    // Comes after the strip, since it is meant for entities that are already gone.
    DeleteAssociatedBulletins(partition, entities);
}

void DeleteAssociatedBulletins(ObeRef<QRxPartition> partition, const Entities& entities) {
    if (entities.empty() || !StreamOf(partition)) return;
    ENTITY_LIST list;
    for (const QRxENTITY& entity : entities) list.add(xqrx::GetPointer(entity));
    KAPI_DELETE::delete_associated_bulletins(StreamOf(partition), list).ignore();
}

}  // namespace qrx
