/*
 * Finds the loops of toroidal faces that run along their edges in the same sense as the coedges
 * across them, and reverses those loops in one hand edit. The loops are all chosen before any is
 * turned, so a reversal cannot change the verdict on a neighbour.
 */
#include "platform/vek/ops/torusLoops.h"

#include "platform/vek/engine/handEdit.h"
#include "platform/vek/geometry/surfaces.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"

namespace VEK::ops {
namespace {

/// Whether the coedge's partner tells which way it must run.
bool has_say(const COEDGE* coedge, double tolerance) {
    const EDGE* edge = coedge->edge();
    if (edge->coedges().size() != 2 || !edge->equation()) return false;
    // The count of two above is what lets the partner be followed without a null test. A seam has
    // the same face on both sides and so tells nothing.
    const FACE* across = coedge->partner()->face();
    return across && across != coedge->face() && !across->double_sided() &&
           edge->equation()->length(edge->curve_range().low(), edge->curve_range().high()) > tolerance;
}

bool runs_backwards(const LOOP* loop, double tolerance) {
    std::vector<COEDGE*> witnesses = loop->coedges();
    std::erase_if(witnesses, [=](const COEDGE* coedge) { return !has_say(coedge, tolerance); });
    const auto follows_partner = [](const COEDGE* coedge) {
        return coedge->reversed() == coedge->partner()->reversed();
    };
    // Without the test for empty, `all_of` would hold for a loop with no witnesses and turn it
    // round.
    return !witnesses.empty() && std::ranges::all_of(witnesses, follows_partner);
}

}  // namespace

void orient_torus_loops(BODY* body, double tolerance) {
    std::vector<LOOP*> backward = loops_of(body);
    std::erase_if(backward, [=](const LOOP* loop) {
        const FACE* face = loop->face();
        const bool is_toroidal = face->equation() && face->equation()->as<torus>();
        return !is_toroidal || face->double_sided() || !runs_backwards(loop, tolerance);
    });
    if (backward.empty()) return;
    engine::HandEdit edit(body);
    for (LOOP* loop : backward) edit.reverse_loop(loop);
    edit.complete(faces_of(body));
    edit.finish();
}

}  // namespace VEK::ops
