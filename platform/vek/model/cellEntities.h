#pragma once

#include <vector>

#include "platform/vek/model/attrib.h"
#include "platform/vek/model/topology.h"

// The cells of a body. `ops::attach_cells` makes them, and they go when the body's faces next change.
namespace VEK {

struct CfaceState : EntityState {
    FACE* face = nullptr;
    bool reversed = false;
};

/// One side of a face, as the boundary of a cell.
class CFACE final : public Rolled<CfaceState> {
public:
    CFACE() = default;
    CFACE(FACE* face, bool reversed);
    const char* type_name() const override { return "cface"; }

    FACE* face() const { return state().face; }
    /// False where the face's normal points out of the cell.
    bool reversed() const { return state().reversed; }
    CELL* cell() const;
};

struct CshellState : EntityState {
    Children<CFACE> cfaces;
};

/// One connected boundary of a 3D cell.
class CSHELL final : public Rolled<CshellState> {
public:
    const char* type_name() const override { return "cshell"; }
    void append_below(std::vector<ENTITY*>& below) const override;

    CELL* cell() const;
    Children<CFACE> cfaces() const { return state().cfaces; }
    void set_cfaces(const std::vector<CFACE*>& cfaces) { set_children(&State::cfaces, cfaces); }
};

struct CellState : EntityState {
    Children<CSHELL> cshells;
    Children<CFACE> cfaces;
};

class CELL : public Rolled<CellState> {
public:
    void append_below(std::vector<ENTITY*>& below) const override;

    BODY* body() const;
    /// Those of all its shells, for a 3D cell.
    std::vector<CFACE*> cfaces() const;
};

/// A connected region of material.
class CELL3D final : public CELL {
public:
    const char* type_name() const override { return "cell3d"; }

    /// The outer one first.
    Children<CSHELL> cshells() const { return state().cshells; }
    void set_cshells(const std::vector<CSHELL*>& cshells) { set_children(&State::cshells, cshells); }
};

/// A connected set of sheet faces.
class CELL2D final : public CELL {
public:
    const char* type_name() const override { return "cell2d"; }

    void set_cfaces(const std::vector<CFACE*>& cfaces) { set_children(&State::cfaces, cfaces); }
};

struct CellsState : EntityState {
    Children<CELL> cells;
};

/// Holds the cells of its owner, a body.
class ATTRIB_CELLS final : public Rolled<CellsState, ATTRIB> {
public:
    const char* type_name() const override { return "cells"; }
    bool moveable() const override { return false; }
    const char* save_name(const EntityState&) const override { return type_name(); }
    void append_below(std::vector<ENTITY*>& below) const override;

    Children<CELL> cells() const { return state().cells; }
    void set_cells(const std::vector<CELL*>& cells) { set_children(&State::cells, cells); }
};

bool has_cells(const BODY* body);
/// 3D cells first, then by the low corners of their boxes, then by size. None where one of their faces has
/// been deleted by hand.
std::vector<CELL*> cells_of(const BODY* body);
/// The cell face on one side of `face`, or null.
CFACE* cface_of(const FACE* face, bool reversed);
void remove_cells(BODY* body);

}  // namespace VEK

using VEK::CELL2D;
using VEK::CELL3D;
using VEK::CFACE;
using VEK::CSHELL;
