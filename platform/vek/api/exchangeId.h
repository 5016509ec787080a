#pragma once

#include <cstdint>
#include <string>

#include "platform/vek/math/array.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/model/fwd.h"

// Names that a caller gives to entities. They are copied and saved with their entities and pass to one that
// replaces them; of the pieces of a split only the original keeps them.
namespace VEK {

/// An exchange id: who gave it, and its text.
struct DXID_DATA {
    std::string dx_name;
    std::string dx_id;

    bool operator==(const DXID_DATA&) const = default;
};

/// Adds an id to those that the entity has.
outcome kapi_set_datax_id(ENTITY* entity, const DXID_DATA& id);
/// Newest first.
outcome kapi_get_datax_id(const ENTITY* entity, vek_array<DXID_DATA>& ids);
/// Removes them all.
outcome kapi_remove_datax_id(ENTITY* entity);

namespace KAPI_LEGACY {

/// An entity has at most one persistent-id index. It is kept as the named attribute "pid_index".
outcome set_pid_index(ENTITY* entity, std::int32_t index);

}  // namespace KAPI_LEGACY
}  // namespace VEK

using VEK::DXID_DATA;
using VEK::kapi_get_datax_id;
using VEK::kapi_remove_datax_id;
using VEK::kapi_set_datax_id;
namespace KAPI_LEGACY = VEK::KAPI_LEGACY;
