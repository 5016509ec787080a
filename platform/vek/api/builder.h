#pragma once

#include <span>

#include "platform/vek/api/construct.h"

namespace VEK {

/// Builds topology by hand. `add_*` makes a free entity in the default stream; `set_*` gives a child to an
/// owner and takes it from its former one. Equations are copied.
namespace KAPI_BREP {

outcome add_body(BODY*& body);
outcome add_lump(LUMP*& lump);
outcome add_shell(SHELL*& shell);
outcome add_wire(WIRE*& wire);
outcome add_face(FACE*& face);
outcome add_loop(LOOP*& loop);
outcome add_edge(EDGE*& edge);
outcome add_vertex(VERTEX*& vertex);

outcome set_lump(BODY* body, LUMP* lump);
outcome set_shell(LUMP* lump, SHELL* shell);
outcome set_face(SHELL* shell, FACE* face);
outcome set_wire(SHELL* shell, WIRE* wire);
outcome set_loop(FACE* face, LOOP* loop);
outcome set_vertices(EDGE* edge, VERTEX* start, VERTEX* end);

outcome set_position(VERTEX* vertex, const position& point);
/// The edge runs on the curve from vertex to vertex, whichever of them is set first.
outcome set_curve(EDGE* edge, const curve* path, bool reversed, illegal_geometry entry);
outcome set_surface(FACE* face, const surface* support, bool reversed, illegal_geometry entry);

/// An edge in a loop; `reversed` when the loop runs against it.
struct edge_use {
    EDGE* edge;
    bool reversed;
};
/// Appends a coedge for each use, to the loop and to `coedges`.
outcome add_coedges_to_loop(LOOP* loop, std::span<const edge_use> uses, vek_array<COEDGE*>& coedges);
/// Appends a coedge for each edge, which runs as the edge does.
outcome add_edges_to_wire(WIRE* wire, std::span<EDGE* const> edges);

/// Ends the building: checks the body and groups its parts. `fit_tolerances` lets edges and vertices that
/// miss their geometry slightly become tolerant; `orient` turns faces round until neighbours agree.
outcome post_process(BODY* body, bool fit_tolerances, bool orient);

}  // namespace KAPI_BREP

namespace KAPI_LEGACY {

/// Gives an edge a coedge that is in no loop or wire.
outcome add_coedge_to_edge(EDGE* edge, bool reversed, COEDGE*& coedge);
/// Moves a coedge to the end of a loop.
outcome set_coedge_owner(COEDGE* coedge, LOOP* loop);

}  // namespace KAPI_LEGACY
}  // namespace VEK

namespace KAPI_BREP = VEK::KAPI_BREP;
