#pragma once

#include <vector>

#include "platform/vek/model/fwd.h"

/// Both fail as a damaged file does.
namespace VEK::io {

/// The links among the live entities of a restored model must agree in both directions, lead to live entities
/// only, and close the ring of every loop.
void check_links(const std::vector<ENTITY*>& live);

/// The same must hold for the topology in every state of a restored history. This rolls nothing, and costs
/// what the records hold.
void check_all_states(const HISTORY_STREAM& stream);

}  // namespace VEK::io
