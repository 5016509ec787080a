#pragma once

#include "platform/vek/math/array.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/model/fwd.h"

// For callers that rid a model of what cannot be copied into another stream.
namespace VEK {
namespace KAPI_LEGACY {

/// False for an attribute that answers that it is not copyable.
bool supports_deep_copy(const ENTITY* entity);
/// The entities that are not in the model, but that a roll can bring back.
outcome find_history_stream_deleted_entities(const HISTORY_STREAM* stream, vek_array<ENTITY*>& deleted);

}  // namespace KAPI_LEGACY

namespace KAPI_DELETE {

/// Takes the deleted attributes among `entities` out of all the stream's states, so that no roll brings them
/// back.
outcome delete_associated_bulletins(HISTORY_STREAM* stream, const ENTITY_LIST& entities);

}  // namespace KAPI_DELETE
}  // namespace VEK

namespace KAPI_DELETE = VEK::KAPI_DELETE;
namespace KAPI_LEGACY = VEK::KAPI_LEGACY;
