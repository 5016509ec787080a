/*
 * Closes holes and open boundaries of bodies, or builds the covers as a body of their own. An open
 * boundary that is a hole loop of one face goes by removing that loop; others get covers from
 * `patched`, which accepts a result only if it is sound and its covers do not fold back. A hole
 * whose rim has faces on both sides is filled by uniting tools made from the faces inside it.
 * `patch_holes` does these fills before it closes the open boundaries, and `edit_loops` stands
 * apart, editing the loops of one face directly.
 */
#include "platform/vek/ops/patchHole.h"

#include <algorithm>

#include <BOPTools_AlgoTools3D.hxx>
#include <BRep_Tool.hxx>

#include "platform/vek/engine/check.h"
#include "platform/vek/engine/commit.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/engine/handEdit.h"
#include "platform/vek/model/entityList.h"
#include "platform/vek/model/history.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/boolean.h"
#include "platform/vek/ops/builder.h"
#include "platform/vek/ops/cover.h"
#include "platform/vek/ops/featureTool.h"
#include "platform/vek/ops/localEdits.h"
#include "platform/vek/ops/loopClass.h"
#include "platform/vek/ops/transform.h"

namespace VEK::ops {
namespace {

bool is_hole(const LOOP* loop) { return loop && classify(loop) == loop_class::kHole; }

std::vector<TopoDS_Face> covers_in(const engine::Result& result) {
    std::vector<TopoDS_Face> faces = engine::faces_in(result.shape);
    // Covers are told from the input's faces by provenance: one origin with the role `Generated`
    // is enough, and a face without origins is dropped.
    std::erase_if(faces, [&](const TopoDS_Face& face) {
        return std::ranges::none_of(result.provenance.origins(face),
                                    [](auto& origin) { return origin.role == Role::Generated; });
    });
    return faces;
}

/// Whether each cover leads on from the faces round it, instead of doubling back over them.
bool leads_on(const engine::Result& result) {
    // The cosine of about 179.2 degrees: a cover fails when its normal is within some 0.8 degrees
    // of opposite to its neighbour's.
    constexpr double kOpposite = -0.9999;
    engine::ShapeMap<std::vector<TopoDS_Face>> faces_at;
    for (const TopoDS_Face& face : engine::faces_in(result.shape)) {
        for (const TopoDS_Edge& edge : engine::edges_in(face)) faces_at[edge].push_back(face);
    }
    const std::vector<TopoDS_Face> covers = covers_in(result);
    for (const TopoDS_Edge& edge : engine::edges_in(engine::compound_of(covers))) {
        // The comparison needs exactly two faces at the edge, and a degenerated edge has no curve
        // in space along which to take normals.
        if (faces_at[edge].size() != 2 || BRep_Tool::Degenerated(edge)) continue;
        gp_Dir first, second;
        BOPTools_AlgoTools3D::GetNormalToFaceOnEdge(edge, faces_at[edge][0], first);
        BOPTools_AlgoTools3D::GetNormalToFaceOnEdge(edge, faces_at[edge][1], second);
        if (first.Dot(second) < kOpposite) return false;
    }
    // A result in which nothing was covered does not count as a success.
    return !covers.empty();
}

// Tries each loop alone on the surface that `openings_of` finds for it. Loops without one, or
// whose trial fails, are gathered in a single opening without a surface, so they are covered
// together.
engine::Result patched(const TopoDS_Shape& shape, const std::vector<EdgeChain>& loops,
                       const engine::EntityIndex& index, const std::function<bool(const FACE*)>& is_round) {
    const auto sound = [&](const engine::Result& result) {
        return engine::is_sound(result.shape, {.input = shape, .outward = false}) && leads_on(result);
    };
    std::vector<Opening> openings;
    Opening free;
    for (const EdgeChain& loop : loops) {
        const Opening own = openings_of({loop}, index, is_round).front();
        // The trial's result is thrown away; it merely decides how the loop is covered in the
        // joint run below.
        if (own.on && engine::attempt([&] { require(sound(with_covers(shape, {own}))); })) {
            openings.push_back(own);
        } else {
            free.loops.push_back(loop);
        }
    }
    openings.push_back(free);
    return engine::guarded(
        [&] {
            // Covers that are sound one by one may still clash, so the joint result is checked
            // again.
            engine::Result result = with_covers(shape, openings);
            require(sound(result), error::kNoPatch);
            return result;
        },
        error::kNoPatch);
}

/// The loop of a face that is the whole of an open boundary, if it is a hole.
LOOP* hole_along(const EdgeChain& boundary, const engine::EntityIndex& index) {
    const auto loop_at = [&](const ChainLink& link) { return index.edge(link.edge())->coedge()->loop(); };
    // Needs a boundary with at least one link. The edges are open, so an edge's one coedge names
    // its loop.
    LOOP* loop = loop_at(boundary.links[0]);
    const bool one =
        std::ranges::all_of(boundary.links, [&](const ChainLink& link) { return loop_at(link) == loop; });
    return one && is_hole(loop) ? loop : nullptr;
}

/// Closes the open boundaries that have one of `edges`, or with `others` those that have none.
void close_boundaries(BODY* body, const ENTITY_LIST& edges, bool others) {
    std::vector<LOOP*> holes;
    std::vector<EdgeChain> rest;
    const engine::EntityIndex index(body);
    const TopoDS_Shape shape = engine::shape_of(body);
    for (const EdgeChain& boundary : engine::guarded([&] { return open_boundaries_of(shape); })) {
        const auto listed = [&](const ChainLink& link) { return edges.contains(index.edge(link.edge())); };
        // With `others` false this skips boundaries without a listed edge; with `others` true it
        // skips those that have one.
        if (std::ranges::any_of(boundary.links, listed) == others) continue;
        if (LOOP* hole = hole_along(boundary, index)) {
            holes.push_back(hole);
        } else {
            rest.push_back(boundary);
        }
    }
    // Named edges that match no boundary are an error, whereas with `others` there may simply be
    // nothing left to close.
    require(others || !holes.empty() || !rest.empty(), error::kNoHoleBoundary);
    // `shape` was taken with the hole loops still in it, so the covers are committed before those
    // loops are removed; afterwards it would be out of date.
    if (!rest.empty()) {
        const engine::Result result = patched(shape, rest, index, [](const FACE*) { return true; });
        engine::commit(body, result.shape, result.provenance);
    }
    if (!holes.empty()) remove_loops(holes);
}

/// The faces that are reached through a hole, up to where they come out in holes of other faces.
std::vector<FACE*> faces_within(const LOOP* hole) {
    // Serves as queue and as record of visited faces: the loop below goes by index while the list
    // grows.
    ENTITY_LIST reached;
    for (const COEDGE* coedge : hole->coedges())
        reached.add(coedge->partner() ? coedge->partner()->face() : nullptr);
    std::vector<FACE*> faces;
    for (int i = 0; i < reached.count(); ++i) {
        // Coming back to the face that has the hole means that its inside is not separate from the
        // outside.
        require(reached[i] != hole->face(), error::kNoHoleBoundary);
        for (const COEDGE* coedge : coedges_of(faces.emplace_back(static_cast<FACE*>(reached[i])))) {
            const COEDGE* beyond = coedge->partner();
            // A partner in a hole loop is another mouth, where the walk stops. For a bore through
            // a plate, the wall's edges lie in hole loops of the top and the bottom, so the wall
            // alone is returned; a blind bore adds its floor.
            if (beyond && !is_hole(beyond->loop())) reached.add(beyond->face());
        }
    }
    return faces;
}

// The edge must be on the rim itself, with one of its coedges in a hole loop.
void fill_hole_at(const EDGE* edge, ENTITY_LIST& done) {
    const auto coedges = edge->coedges();
    const auto rim = std::find_if(coedges.begin(), coedges.end(),
                                  [](const COEDGE* coedge) { return is_hole(coedge->loop()); });
    require(rim != coedges.end(), error::kNoHoleBoundary);
    // Noted before the body changes, so that `patch_holes` passes over further edges of the same
    // rim.
    done.add_all(edges_of((*rim)->loop()));
    BODY* body = body_of(edge);
    // Tools that add material are discarded; the others are united with the body and so fill the
    // space.
    for (const FeatureTool& tool : feature_tools(faces_within((*rim)->loop()))) {
        if (tool.adds) {
            kill_tree(tool.body);
        } else {
            boolean(body, tool.body, BooleanKind::Unite);
        }
    }
}

BODY* common_body(std::span<EDGE* const> edges) {
    require(!edges.empty(), error::kNoHoleBoundary);
    std::ranges::for_each(edges, require_alive);
    BODY* body = body_of(edges[0]);
    require(body && std::ranges::all_of(edges, [&](const EDGE* edge) { return body_of(edge) == body; }),
            error::kNoHoleBoundary);
    return body;
}

}  // namespace

void patch_holes(std::span<EDGE* const> edges) {
    BODY* body = common_body(edges);
    const StreamScope scope(body);
    ENTITY_LIST open, done;
    // Edges are sorted before anything is modified, since the fills below may change how many
    // coedges an edge has. One coedge means an open edge.
    for (EDGE* edge : edges) open.add(edge->coedges().size() == 1 ? edge : nullptr);
    for (const EDGE* edge : edges) {
        // An earlier fill may have removed this edge, hence the check that it is alive.
        if (edge->alive() && !open.contains(edge) && !done.contains(edge)) fill_hole_at(edge, done);
    }
    if (!open.empty()) close_boundaries(body, open, /*others=*/false);
}

// At least one edge is needed even so, as the edges also say which body is meant.
void patch_other_holes(std::span<EDGE* const> edges) {
    BODY* body = common_body(edges);
    const StreamScope scope(body);
    ENTITY_LIST kept;
    kept.add_all(edges);
    close_boundaries(body, kept, /*others=*/true);
}

BODY* patch_body(std::span<COEDGE* const> coedges) {
    require(!coedges.empty(), error::kNoHoleBoundary);
    ENTITY_LIST round;
    engine::EntityIndex index;
    std::vector<TopoDS_Edge> edges;
    TopoDS_Shape shape = engine::empty_compound();
    for (const COEDGE* coedge : coedges) {
        require_alive(coedge);
        // The cover has to fit the faces round the opening, so whole faces are collected, each
        // once. A coedge without a face contributes its bare edge.
        ENTITY* holder = coedge->face() ? static_cast<ENTITY*>(coedge->face()) : coedge->edge();
        if (!round.contains(holder)) {
            round.add(holder);
            index.add(holder);
            engine::add_to(shape, engine::shape_of(holder));
        }
        // A coedge that runs with its edge gives a reversed piece: the pieces run against the
        // coedges, as the boundary of a face on the other side would.
        for (const TopoDS_Edge& piece : engine::pieces_of(coedge->edge()))
            edges.push_back(engine::reversed_if(!coedge->reversed(), piece));
    }
    const std::vector<EdgeChain> loops = engine::guarded([&] { return chains_of(edges, EdgeSense::Free); });
    require(!loops.empty() && std::ranges::all_of(loops, &EdgeChain::closed), error::kNoHoleBoundary);

    const engine::Result result =
        patched(shape, loops, index, [&](const FACE* face) { return round.contains(face); });
    const FACE* first = coedges[0]->face();
    // The new body gets the covers alone; the faces round them served to shape and check the
    // result and stay in their own body.
    BODY* patch = engine::make_body(
        engine::compound_of(covers_in(result)), result.provenance.as(Role::Copy),
        {.references = {round.begin(), round.end()},
         .sheet_sides = first && first->double_sided() ? Sides::kDoubleOutside : Sides::kSingle});
    // The transform is read from the first coedge alone, so the coedges are expected to share it.
    patch->set_transform(transform_of(coedges[0]));
    bake_transform(patch);
    return patch;
}

void edit_loops(FACE* face, std::span<LOOP* const> removed, std::span<LOOP* const> reversed,
                bool delete_edges) {
    const StreamScope scope(face);
    engine::HandEdit edit(body_of(face));
    for (LOOP* loop : reversed) edit.reverse_loop(loop);
    for (LOOP* loop : removed) {
        if (!delete_edges) {
            // The coedges are copied to a list and killed first, so that `kill_tree` finds no way
            // from the loop to the edges that are to stay.
            const std::vector<COEDGE*> coedges = coedges_of(loop);
            kill({coedges.begin(), coedges.end()});
        }
        kill_tree(loop);
    }
    edit.reshape(face);
    // Completing is left out when the face no longer has a body or has lost its last loop.
    if (body_of(face) && !face->loops().empty()) edit.complete(face);
    edit.finish();
}

}  // namespace VEK::ops
