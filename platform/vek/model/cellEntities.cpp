/*
 * Links the sides of a body's faces to the cells that they bound. An attribute on the body holds
 * the cells; a 3D cell reaches its cell faces through shells, a 2D cell holds them directly. The
 * `append_below` methods expose this tree to `kill_tree`, so removing the attribute deletes the
 * cells with it. Lookups start at the body and come down through `cells_of`.
 */
#include "platform/vek/model/cellEntities.h"

#include "platform/vek/model/attribRecord.h"
#include "platform/vek/model/walk.h"

namespace VEK {
namespace {

const bool kRegistered = register_attrib_kind("cells", [] { return std::make_shared<ATTRIB_CELLS>(); });

}  // namespace

CFACE::CFACE(FACE* face, bool reversed) {
    edit().face = face;
    edit().reversed = reversed;
}

CELL* CFACE::cell() const {
    // The owner is a shell in a 3D cell and the cell itself in a 2D one, so both are tried.
    const CSHELL* cshell = entity_cast<CSHELL>(owner());
    return cshell ? cshell->cell() : entity_cast<CELL>(owner());
}

void CSHELL::append_below(std::vector<ENTITY*>& below) const {
    below.insert(below.end(), state().cfaces.begin(), state().cfaces.end());
}

CELL* CSHELL::cell() const { return entity_cast<CELL>(owner()); }

void CELL::append_below(std::vector<ENTITY*>& below) const {
    below.insert(below.end(), state().cshells.begin(), state().cshells.end());
    below.insert(below.end(), state().cfaces.begin(), state().cfaces.end());
}

BODY* CELL::body() const { return body_of(this); }

std::vector<CFACE*> CELL::cfaces() const {
    std::vector<CFACE*> all = state().cfaces;
    for (const CSHELL* cshell : state().cshells)
        all.insert(all.end(), cshell->state().cfaces.begin(), cshell->state().cfaces.end());
    return all;
}

void ATTRIB_CELLS::append_below(std::vector<ENTITY*>& below) const {
    below.insert(below.end(), state().cells.begin(), state().cells.end());
}

// True whenever the attribute is there, even where `cells_of` gives none.
bool has_cells(const BODY* body) { return body && find_attrib<ATTRIB_CELLS>(body); }

std::vector<CELL*> cells_of(const BODY* body) {
    if (!has_cells(body)) return {};
    const Children<CELL> cells = find_attrib<ATTRIB_CELLS>(body)->cells();
    for (const CELL* cell : cells) {
        for (const CFACE* cface : cell->cfaces()) {
            // One deleted face voids the whole answer, not just its own cell.
            if (!cface->face() || !cface->face()->alive()) return {};
        }
    }
    return cells;
}

CFACE* cface_of(const FACE* face, bool reversed) {
    for (const CELL* cell : cells_of(body_of(face))) {
        for (CFACE* cface : cell->cfaces()) {
            if (cface->face() == face && cface->reversed() == reversed) return cface;
        }
    }
    return nullptr;
}

void remove_cells(BODY* body) {
    if (has_cells(body)) find_attrib<ATTRIB_CELLS>(body)->remove();
}

}  // namespace VEK
