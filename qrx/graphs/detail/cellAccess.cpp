/*
 * Fetches the cells, shells, faces and edges of kernel entities as plain lists, and looks up named
 * attributes. The outcome of the list calls is dropped, so a caller cannot tell a failed call from
 * an entity that has none.
 */
#include "qrx/graphs/detail/cellAccess.h"

#include <unordered_set>

#include "platform/vek/api/attrib.h"
#include "platform/vek/api/cells.h"
#include "platform/vek/model/walk.h"

namespace qrx::detail {

bool has_label(const ENTITY* entity, const char* label) {
    VEK::ATTRIB_GEN_NAME* attrib = nullptr;
    // Success alone does not count as a label; the pointer must have been filled too.
    return KAPI_GENERIC_NAMED_ATTRIB::find(entity, label, attrib).ok() && attrib;
}

std::vector<CELL*> cells_of(const BODY* body) {
    std::vector<CELL*> cells;
    KAPI_CTOP::get_cells(body, cells).ignore();
    return cells;
}

std::vector<CSHELL*> cshells_of(const CELL* cell) {
    std::vector<CSHELL*> cshells;
    KAPI_CTOP::get_cshells(cell, cshells).ignore();
    return cshells;
}

std::vector<CFACE*> cfaces_of(const ENTITY* owner) {
    std::vector<CFACE*> cfaces;
    KAPI_CTOP::get_cfaces(owner, cfaces).ignore();
    return cfaces;
}

std::vector<FACE*> faces_of_cell(const ENTITY* owner) {
    std::vector<FACE*> faces;
    for (const CFACE* cface : cfaces_of(owner)) faces.push_back(cface->face());
    return faces;
}

std::vector<EDGE*> edges_of_cell(const CELL* cell) {
    std::vector<EDGE*> edges;
    std::unordered_set<const EDGE*> seen;
    for (const FACE* face : faces_of_cell(cell)) {
        for (EDGE* edge : VEK::edges_of(face)) {
            // insert says whether the edge is new, so an edge between two faces of the cell is
            // listed once, at the place where it was first met.
            if (seen.insert(edge).second) edges.push_back(edge);
        }
    }
    return edges;
}

std::string vertex_name(std::string_view prefix, std::size_t number) {
    return '(' + std::string(prefix) + ' ' + std::to_string(number) + ')';
}

}  // namespace qrx::detail
