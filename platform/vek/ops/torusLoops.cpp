#include "platform/vek/ops/torusLoops.h"

#include "platform/vek/geometry/surfaces.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/builder.h"

namespace VEK::ops {
namespace {

/// Whether the coedge's partner tells which way it must run.
bool has_say(const COEDGE* coedge, double tolerance) {
    const EDGE* edge = coedge->edge();
    if (edge->coedges().size() != 2 || !edge->equation()) return false;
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
    return !witnesses.empty() && std::ranges::all_of(witnesses, follows_partner);
}

void turn_round(LOOP* loop) {
    std::vector<COEDGE*> coedges = loop->coedges();
    std::ranges::reverse(coedges);
    for (COEDGE* coedge : coedges) {
        coedge->set_reversed(!coedge->reversed());
        coedge->set_geometry(nullptr);
    }
    loop->set_coedges(coedges);
    loop->face()->set_shape(nullptr);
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
    std::ranges::for_each(backward, turn_round);
    complete_faces(body, faces_of(body));
}

}  // namespace VEK::ops
