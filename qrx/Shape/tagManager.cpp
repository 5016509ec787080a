/*
 * Passes the annotation calls on to the kernel's legacy interface, and does nothing unless
 * `GetAnnoInterfaceType` answers `kOldAnnotations`. The tracking belongs to the kernel rather than
 * to one operation, so whoever starts it with `AnnotationsOn` has to see that it is stopped again.
 */
#include "qrx/Shape/tagManager.h"

#include "platform/vek/api/annotations.h"
#include "platform/vek/model/entityList.h"
#include "qrx/session/activePartition.h"

namespace {

// Serves both entity and body lists, since each handle is read as a `QRxEntityHandle`. The
// partition of the handles must be active before the kernel is called.
template <class Handle>
void stop_tracking(const ObeVector<Handle>& handles) {
    const QRxSetActivePartition scope(handles);
    ENTITY_LIST entities;
    for (const QRxEntityHandle& handle : handles) entities.add(xqrx::GetPointer(handle));
    KAPI_LEGACY::stop_tracking_old_annotations(entities).ignore();
}

}  // namespace

QRxTagManager::~QRxTagManager() = default;

void QRxTagManager::AnnotationsOn(std::uint32_t flags) {
    // Only the lowest bit of `flags` counts: 3 passes 1, but 2 passes 0.
    if (GetAnnoInterfaceType() == kOldAnnotations)
        KAPI_LEGACY::start_tracking_old_annotations(flags & 1).ignore();
}

void QRxTagManager::AnnotationsOff(const ObeVector<QRxENTITY>& entities) {
    if (GetAnnoInterfaceType() == kOldAnnotations) stop_tracking(entities);
}

void QRxTagManager::AnnotationsOff(const ObeVector<QRxBODY>& bodies) {
    if (GetAnnoInterfaceType() == kOldAnnotations) stop_tracking(bodies);
}

void QRxTagManager::GetAnnotations(ObeVector<QRxENTITY>& annotations) {
    if (GetAnnoInterfaceType() != kOldAnnotations) return;
    ENTITY_LIST found;
    KAPI_LEGACY::find_old_annotations(found).ignore();
    for (ENTITY* annotation : found) annotations.push_back(xqrx::MakeCurrency(annotation));
}

void QRxTagManager::ClearAnnotations(ObeRef<QRxPartition> partition) {
    if (GetAnnoInterfaceType() != kOldAnnotations) return;
    const QRxSetActivePartition scope(partition);
    KAPI_LEGACY::clear_old_annotations().ignore();
}

void QRxTagManager::ResetAnnotation() {
    if (GetAnnoInterfaceType() == kOldAnnotations) KAPI_LEGACY::stop_tracking_old_annotations({}).ignore();
}
