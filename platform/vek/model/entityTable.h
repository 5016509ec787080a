#pragma once

namespace VEK {

/// Whether `address` is that of an entity that exists, alive or dead, in any thread. It never reads what lies
/// at the address, so any value may be asked about.
bool is_entity_address(const void* address);

}  // namespace VEK
