#pragma once

#include "platform/vek/api/facet.h"

namespace qrx::detail {

/// Makes a mesh manager the faceter's output while this lives.
class [[nodiscard]] InstalledManager {
public:
    explicit InstalledManager(MESH_MANAGER& manager) { KAPI_FACET::set_mesh_manager(&manager).ignore(); }
    InstalledManager(const InstalledManager&) = delete;
    InstalledManager& operator=(const InstalledManager&) = delete;
    ~InstalledManager() { KAPI_FACET::set_mesh_manager(KAPI_FACET::no_mesh_manager()).ignore(); }
};

}  // namespace qrx::detail
