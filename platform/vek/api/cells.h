#pragma once

#include "platform/vek/math/array.h"
#include "platform/vek/math/box.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/model/cellEntities.h"

/// The cellular topology of a body. The lists are appended to.
namespace VEK::KAPI_CTOP {

/// Gives the body cells, in place of any that it has. They go when its faces next change.
outcome attach(BODY* body);
/// Both succeed on a body without cells.
outcome remove(BODY* body);
outcome get_cells(const BODY* body, vek_array<CELL*>& cells);

/// Of a 3D cell; the outer one first.
outcome get_cshells(const CELL* cell, vek_array<CSHELL*>& cshells);
/// Of a cell or a cell shell.
outcome get_cfaces(const ENTITY* owner, vek_array<CFACE*>& cfaces);
/// The cell face on one side of a face; null where no cell lies there.
outcome get_cface(const FACE* face, bool reversed, CFACE*& cface);
outcome get_box(const CSHELL* cshell, box& bounds);

}  // namespace VEK::KAPI_CTOP

namespace KAPI_CTOP = VEK::KAPI_CTOP;
