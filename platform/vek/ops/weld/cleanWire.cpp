/*
 * Removes edges of no length from a body's wires one at a time and closes each gap by merging the
 * two end vertices. A removal can leave the neighbours in two wires, which are then made one
 * again, so the search starts over from the body after each.
 */
#include "platform/vek/ops/weld/cleanWire.h"

#include <algorithm>

#include "platform/vek/engine/handEdit.h"
#include "platform/vek/geometry/curve.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/wires.h"

namespace VEK::ops {
namespace {

bool has_no_length(const EDGE* edge) {
    const curve* path = edge->equation();
    const interval range = edge->curve_range();
    // An edge without a curve counts as having no length.
    return !path || path->length(range.low(), range.high()) < resabs;
}

/// The wire of the body that holds the edge.
WIRE* wire_of(const EDGE* edge) { return edge->coedge() ? edge->coedge()->wire() : nullptr; }

/// Removes one edge of no length from its wire, and joins what lay on either side of it.
void drop(EDGE* edge) {
    // Neighbours and vertices are read before the edge is killed, as they cannot be reached
    // through it afterwards.
    COEDGE* coedge = edge->coedge();
    BODY* body = body_of(edge);
    // The neighbours, as the wire ran through the edge.
    EDGE* before = coedge->previous() && coedge->previous() != coedge ? coedge->previous()->edge() : nullptr;
    EDGE* after = coedge->next() && coedge->next() != coedge ? coedge->next()->edge() : nullptr;
    VERTEX* kept = coedge->start();
    VERTEX* doomed = coedge->end();
    kill_tree(unhook_wire_edge(edge));
    // At an end of the wire, or where both ends are one vertex, there is no gap to close.
    if (!before || !after || before == after || kept == doomed) return;

    engine::HandEdit edit(body);
    // Runs over a copy, since moving an end changes the vertex's own list of edges.
    for (EDGE* user : std::vector<EDGE*>(doomed->edges().begin(), doomed->edges().end())) {
        edit.reshape(user);
        if (user->start() == doomed) user->set_start(kept);
        if (user->end() == doomed) user->set_end(kept);
    }
    edit.merge(kept, doomed);
    WIRE* first = wire_of(before);
    WIRE* second = wire_of(after);
    if (first != second) {
        // The second wire's coedges follow the first's; the second is taken off its shell and
        // emptied before the first takes them over.
        std::vector<COEDGE*> joined(first->coedges().begin(), first->coedges().end());
        joined.insert(joined.end(), second->coedges().begin(), second->coedges().end());
        if (SHELL* shell = second->shell()) {
            std::vector<WIRE*> wires(shell->wires().begin(), shell->wires().end());
            std::erase(wires, second);
            shell->set_wires(wires);
        }
        second->set_coedges({});
        first->set_coedges(joined);
        edit.merge(first, second);
    } else {
        first->set_coedges(std::vector<COEDGE*>(first->coedges().begin(), first->coedges().end()));
    }
    edit.regroup();
    edit.finish();
}

}  // namespace

void clean_wire(BODY* body) {
    require_alive(body);
    for (;;) {
        const std::vector<EDGE*> edges = edges_of(body);
        const auto empty = std::ranges::find_if(edges, [](const EDGE* edge) {
            const WIRE* wire = wire_of(edge);
            // A wire's last edge is kept even without length, so no wire is emptied. Each pass
            // removes one edge, which ends the loop.
            return wire && wire->coedges().size() > 1 && has_no_length(edge);
        });
        if (empty == edges.end()) return;
        drop(*empty);
    }
}

}  // namespace VEK::ops
