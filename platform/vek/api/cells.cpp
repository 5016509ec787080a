/*
 * Puts the cell operations behind calls that report an `outcome`. Removal and the queries share
 * one helper, which refuses a dead entity before the work runs, while attaching goes through
 * `api_call`. The list queries append to the caller's array and leave what it already holds.
 */
#include "platform/vek/api/cells.h"

#include "platform/vek/api/bounds.h"
#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/entityList.h"
#include "platform/vek/ops/cells.h"

namespace VEK::KAPI_CTOP {
namespace {

outcome on_live(const ENTITY* entity, const std::function<void()>& work) {
    return brief_call([&] {
        require_alive(entity);
        work();
    });
}

}  // namespace

outcome attach(BODY* body) {
    return api_call([&] {
        require_alive(body);
        ops::attach_cells(body);
    });
}

outcome remove(BODY* body) {
    return on_live(body, [&] { remove_cells(body); });
}

outcome get_cells(const BODY* body, vek_array<CELL*>& cells) {
    return on_live(body, [&] { std::ranges::copy(cells_of(body), std::back_inserter(cells)); });
}

outcome get_cshells(const CELL* cell, vek_array<CSHELL*>& cshells) {
    return on_live(cell, [&] {
        // The cast gives null for a cell that is not 3D, so such a cell fails the call instead of
        // yielding an empty list.
        const auto* solid = entity_cast<CELL3D>(cell);
        require(solid != nullptr, error::kWrongEntityType);
        std::ranges::copy(solid->cshells(), std::back_inserter(cshells));
    });
}

outcome get_cfaces(const ENTITY* owner, vek_array<CFACE*>& cfaces) {
    return on_live(owner, [&] {
        const auto* cell = entity_cast<CELL>(owner);
        const auto* cshell = entity_cast<CSHELL>(owner);
        require(cell || cshell, error::kWrongEntityType);
        const std::vector<CFACE*> found = cell ? cell->cfaces() : std::vector<CFACE*>(cshell->cfaces());
        // The faces are checked before the insertion, so a dead one fails the call with `cfaces`
        // unchanged.
        for (const CFACE* cface : found) require_alive(cface->face());
        cfaces.insert(cfaces.end(), found.begin(), found.end());
    });
}

outcome get_cface(const FACE* face, bool reversed, CFACE*& cface) {
    // Cleared before the liveness check, so a refused face leaves null here and not an old
    // pointer.
    cface = nullptr;
    return on_live(face, [&] { cface = cface_of(face, reversed); });
}

outcome get_box(const CSHELL* cshell, box& bounds) {
    return on_live(cshell, [&] {
        ENTITY_LIST faces;
        for (const CFACE* cface : cshell->cfaces()) faces.add(cface->face());
        check_outcome(KAPI_BBOX::get_box(faces, bounds));
    });
}

}  // namespace VEK::KAPI_CTOP
