/*
 * Deletes kernel entities for callers that hold a handle or a raw pointer; every deletion here
 * goes through delete_kernel_entity, which turns the kernel's outcome into a HuxResult.
 */
#include "qrx/session/deletion.h"

#include "platform/vek/api/history.h"
#include "platform/vek/api/topology.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/results.h"

namespace qrx {

HuxResult delete_entity(const QRxENTITY& entity) { return delete_kernel_entity(xqrx::GetPointer(entity)); }

HuxResult delete_kernel_entity(ENTITY* entity) {
    const QRxSetActivePartition scope(entity);
    return result_from_outcome(KAPI_DELETE::delete_all(entity));
}

HuxResult delete_entity_previewbodies(const QRxENTITY& entity) {
    HISTORY_STREAM* stream = nullptr;
    const outcome found = KAPI_HISTORY::get_history_from_entity(xqrx::GetPointer(entity), stream);
    // A lookup that succeeds without a stream deletes nothing and still returns success; a failed
    // one returns its own error.
    return found.ok() && stream ? delete_entity(entity) : result_from_outcome(found);
}

}  // namespace qrx
