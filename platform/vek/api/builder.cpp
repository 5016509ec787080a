/*
 * Lets a caller assemble a body by hand: create loose entities, link them, give them geometry, and
 * finish with post_process. Linking and geometry calls go through edit, which checks that the
 * entities are alive and works in the stream of the first one. Changes to loops, faces, edge
 * geometry and vertex positions are also reported to an engine::HandEdit, which is finished after
 * the last change.
 */
#include "platform/vek/api/builder.h"

#include "platform/vek/api/detail/making.h"
#include "platform/vek/engine/handEdit.h"
#include "platform/vek/geometry/surface.h"
#include "platform/vek/model/cellEntities.h"
#include "platform/vek/model/history.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/ops/builder.h"

namespace VEK {
namespace {

template <class Entity>
outcome add(Entity*& entity) {
    return detail::making(entity, [] { return create<Entity>(); });
}

/// Runs `work` in the stream of the first entity, once all of them are known to be alive.
outcome edit(std::initializer_list<const ENTITY*> entities, const std::function<void()>& work) {
    return api_call([&] {
        std::ranges::for_each(entities, require_alive);
        // The list must not be empty, as its first entry picks the stream. Callers name the
        // receiving entity first.
        const StreamScope scope(*entities.begin());
        work();
    });
}

// The model gets its own equation, so the caller keeps the one passed in. Limits are dropped from
// the copy; for an edge, fit_range sets the range instead.
template <class Equation>
std::unique_ptr<Equation> unlimited_copy(const Equation* equation) {
    require(equation != nullptr, error::kNullInput);
    std::unique_ptr<Equation> copy = equation->make_copy();
    copy->unlimit();
    return copy;
}

}  // namespace

namespace KAPI_BREP {

outcome add_body(BODY*& body) { return add(body); }
outcome add_lump(LUMP*& lump) { return add(lump); }
outcome add_shell(SHELL*& shell) { return add(shell); }
outcome add_wire(WIRE*& wire) { return add(wire); }
outcome add_face(FACE*& face) { return add(face); }
outcome add_loop(LOOP*& loop) { return add(loop); }
outcome add_edge(EDGE*& edge) { return add(edge); }
outcome add_vertex(VERTEX*& vertex) { return add(vertex); }

outcome set_lump(BODY* body, LUMP* lump) {
    return edit({body, lump}, [&] {
        // Cells come off the body that loses the lump as well as the one that gains it. This must
        // precede add_lump, while lump->body() still names the former.
        remove_cells(lump->body());
        remove_cells(body);
        body->add_lump(lump);
    });
}

outcome set_shell(LUMP* lump, SHELL* shell) {
    return edit({lump, shell}, [&] { lump->add_shell(shell); });
}

outcome set_face(SHELL* shell, FACE* face) {
    return edit({shell, face}, [&] { shell->add_face(face); });
}

outcome set_wire(SHELL* shell, WIRE* wire) {
    return edit({shell, wire}, [&] { shell->add_wire(wire); });
}

outcome set_loop(FACE* face, LOOP* loop) {
    return edit({face, loop}, [&] {
        engine::HandEdit hand;
        // Reported before the move, while the loop still hangs on its former face; the receiving
        // face follows once it has the loop.
        hand.reshape(loop);
        face->add_loop(loop);
        hand.reshape(face);
        hand.finish();
    });
}

outcome set_vertices(EDGE* edge, VERTEX* start, VERTEX* end) {
    return edit({edge, start, end}, [&] {
        engine::HandEdit hand;
        edge->set_vertices(start, end);
        // New ends mean a new stretch of the curve. An edge that has no curve yet is fitted later,
        // by set_curve.
        if (edge->equation()) engine::fit_range(edge, *edge->equation());
        hand.reshape(edge);
        hand.finish();
    });
}

outcome set_position(VERTEX* vertex, const position& point) {
    return edit({vertex}, [&] {
        require(point.is_finite());
        engine::HandEdit hand;
        vertex->set_coords(point);
        // Moving one vertex moves an end of each edge that meets there, so all their ranges are
        // fitted again, not just one.
        for (EDGE* edge : vertex->edges()) {
            if (edge->equation()) engine::fit_range(edge, *edge->equation());
        }
        hand.reshape(vertex);
        hand.finish();
    });
}

outcome set_curve(EDGE* edge, const curve* path, bool reversed, illegal_geometry) {
    return edit({edge}, [&] {
        engine::HandEdit hand;
        edge->set_geometry(create<CURVE>(unlimited_copy(path)));
        // Must stay below unlimited_copy, which refuses a null path before it is dereferenced
        // here.
        require(!path->is_degenerate());
        edge->set_reversed(reversed);
        // Comes after the sense and the geometry are set, and takes the caller's path, which still
        // has its limits, rather than the unlimited copy.
        engine::fit_range(edge, *path);
        hand.reshape(edge);
        hand.finish();
    });
}

outcome set_surface(FACE* face, const surface* support, bool reversed, illegal_geometry) {
    return edit({face}, [&] {
        engine::HandEdit hand;
        face->set_geometry(create<SURFACE>(unlimited_copy(support)));
        face->set_reversed(reversed);
        hand.reshape(face);
        hand.finish();
    });
}

outcome add_coedges_to_loop(LOOP* loop, std::span<const edge_use> uses, vek_array<COEDGE*>& coedges) {
    return edit({loop}, [&] {
        require(!uses.empty());
        // set_coedges takes the whole list, so the present coedges go in first and the new ones
        // behind them.
        std::vector<COEDGE*> all = loop->coedges();
        for (const edge_use& use : uses) all.push_back(ops::coedge_on(use.edge, use.reversed));
        engine::HandEdit hand;
        loop->set_coedges(all);
        hand.reshape(loop);
        hand.finish();
        // Hands back only the new ones, from the tail: with 2 coedges present and 3 uses, the last
        // 3 of 5. They are appended to what the caller already has.
        coedges.insert(coedges.end(), all.end() - std::ssize(uses), all.end());
    });
}

outcome add_edges_to_wire(WIRE* wire, std::span<EDGE* const> edges) {
    return edit({wire}, [&] {
        std::vector<COEDGE*> all = wire->coedges();
        // Edges join the wire in their own direction, behind those already there.
        for (EDGE* edge : edges) all.push_back(ops::coedge_on(edge, false));
        wire->set_coedges(all);
    });
}

outcome post_process(BODY* body, bool fit_tolerances, bool orient) {
    return edit({body}, [&] { ops::finish_body(body, fit_tolerances, orient); });
}

}  // namespace KAPI_BREP

outcome KAPI_LEGACY::add_coedge_to_edge(EDGE* edge, bool reversed, COEDGE*& coedge) {
    return detail::making(coedge, [&] {
        // Puts the new coedge in the stream of its edge.
        const StreamScope scope(edge);
        return ops::coedge_on(edge, reversed);
    });
}

outcome KAPI_LEGACY::set_coedge_owner(COEDGE* coedge, LOOP* loop) {
    return edit({loop, coedge}, [&] {
        // Without this a coedge already in the loop would be added to its list a second time.
        if (coedge->loop() == loop) return;
        engine::HandEdit hand;
        // As with loops, the coedge is reported before it leaves its former owner.
        hand.reshape(coedge);
        loop->set_coedges(loop->coedges().with(coedge));
        hand.reshape(loop);
        hand.finish();
    });
}

}  // namespace VEK
