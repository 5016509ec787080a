#include "platform/vek/api/torusLoops.h"

#include "platform/vek/geometry/surfaces.h"
#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"

namespace VEK::KAPI_HEAL {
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

outcome fix_torus_loop_orientations(std::size_t count, BODY* const* bodies, double tolerance) {
    return api_call([&] {
        require(count > 0 && bodies && tolerance >= 0);
        for (const BODY* body : std::span(bodies, count)) {
            require_alive(body);
            for (LOOP* loop : loops_of(body)) {
                const FACE* face = loop->face();
                const bool is_toroidal = face->equation() && face->equation()->as<torus>();
                if (is_toroidal && !face->double_sided() && runs_backwards(loop, tolerance)) turn_round(loop);
            }
        }
    });
}

}  // namespace VEK::KAPI_HEAL
