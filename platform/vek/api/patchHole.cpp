/*
 * Closes holes with patches, makes patches as separate bodies, and removes or reverses loops of a
 * face. The entry points convert their lists to typed entities or coedge chains, then hand them to
 * the modelling operations inside an `api_call`, which turns a failure into the returned outcome.
 */
#include "platform/vek/api/patchHole.h"

#include "platform/vek/api/query.h"
#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/entityList.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/bodyParts.h"
#include "platform/vek/ops/patchHole.h"

namespace VEK {
namespace {

/// Null stands for an entity of another kind.
template <class Entity>
std::vector<Entity*> all_as(const ENTITY_LIST& list) {
    std::vector<Entity*> entities;
    for (ENTITY* entity : list) entities.push_back(entity_cast<Entity>(entity));
    return entities;
}

// Starts from external, so a loop whose query fails does not count as a hole.
bool is_hole(const LOOP* loop) {
    bool external = true;
    return KAPI_QUERY::is_loop_external(loop, external).ok() && !external;
}

// An open sheet boundary through the edge comes first. Where there is none, the first hole loop
// among the edge's coedges is taken, and once the list is filled later loops are passed over.
std::vector<COEDGE*> coedges_round_hole_at(EDGE* edge) {
    ENTITY_LIST boundary;
    check_outcome(KAPI_QUERY::get_nonmanifold_boundary(edge, boundary, /*wire_edges=*/false,
                                                       /*sheet_edges=*/true, /*in_walking_order=*/true));
    std::vector<COEDGE*> coedges;
    for (const EDGE* open : all_as<EDGE>(boundary)) coedges.push_back(open->coedge());
    for (const COEDGE* coedge : edge->coedges()) {
        if (coedges.empty() && is_hole(coedge->loop())) coedges = coedges_of(coedge->loop());
    }
    return coedges;
}

}  // namespace

namespace KAPI_PATCH_HOLE {

outcome patch_holes(const ENTITY_LIST& edges) {
    return api_call([&] { ops::patch_holes(all_as<EDGE>(edges)); });
}

outcome patch_other_holes(const ENTITY_LIST& edges) {
    return api_call([&] { ops::patch_other_holes(all_as<EDGE>(edges)); });
}

outcome create_patch(const ENTITY_LIST& coedges, BODY*& patch) {
    return api_call([&] { patch = ops::patch_body(all_as<COEDGE>(coedges)); });
}

outcome create_patch_for_hole(EDGE* edge, BODY*& patch) {
    return api_call([&] { patch = ops::patch_body(coedges_round_hole_at(edge)); });
}

}  // namespace KAPI_PATCH_HOLE

namespace KAPI_LEGACY {

// The first plug becomes the result and later ones are combined into it. Holes whose start edge
// has no equation are skipped. Body and rims stay in locals until all faces are done, so a failure
// on the way leaves both outputs as they were.
outcome plug_holes(const ENTITY_LIST& faces, ENTITY*& plugs, ENTITY_LIST& edges) {
    return api_call([&] {
        BODY* all = nullptr;
        ENTITY_LIST rims;
        for (const FACE* face : all_as<FACE>(faces)) {
            require_alive(face);
            for (const LOOP* loop : face->loops()) {
                if (!is_hole(loop) || !loop->start()->edge()->equation()) continue;
                BODY* plug = ops::patch_body(coedges_of(loop));
                if (all) ops::combine(all, plug);
                if (!all) all = plug;
                rims.add_all(edges_of(loop));
            }
        }
        plugs = all;
        edges.add_all(rims);
    });
}

outcome unhook_and_delete_loop(LOOP* loop, bool delete_edges) {
    return api_call([&] {
        require_alive(loop);
        require_alive(loop->face());
        ops::edit_loops(loop->face(), {&loop, 1}, {}, delete_edges);
    });
}

// On a face with three loops, the list 2, -3 deletes `loops[1]` and reverses `loops[2]`, while 0,
// 4 and -4 are refused. Numbers are resolved to pointers before the edit, so they refer to the
// loops as they stood at the call.
outcome edit_loops(FACE* face, bool delete_edges, std::span<const int> indices) {
    return api_call([&] {
        require_alive(face);
        const std::vector<LOOP*> loops = loops_of(face);
        std::vector<LOOP*> removed, reversed;
        for (int index : indices) {
            require(index != 0 && index >= -std::ssize(loops) && index <= std::ssize(loops));
            (index > 0 ? removed : reversed).push_back(loops[std::abs(index) - 1]);
        }
        ops::edit_loops(face, removed, reversed, delete_edges);
    });
}

}  // namespace KAPI_LEGACY
}  // namespace VEK
