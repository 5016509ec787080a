#pragma once

#include "platform/hux/result.h"
#include "qrx/session/handles.h"

namespace qrx {

/// Deletes an entity with all that it owns.
HuxResult delete_entity(const QRxENTITY& entity);
HuxResult delete_kernel_entity(VEK::ENTITY* entity);
/// The same, but an entity that lies in no history is left alone.
HuxResult delete_entity_previewbodies(const QRxENTITY& entity);

}  // namespace qrx
