/*
 * Answers what is joined to what by walking from coedge to coedge. Round a vertex, a walk crosses
 * an edge to the partner coedge and then the corner of that face, and collects a fan of faces; the
 * tests for manifold vertices and the choice of an open boundary rest on these fans. Groups and
 * branches of faces grow from a seed and take each face out of a set as they reach it, which is
 * also what ends them. Chains of edges share one walk, to which the caller gives the rule for
 * choosing the next edge.
 */
#include "platform/vek/ops/connectivity.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <unordered_set>

#include "platform/vek/geometry/surface.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/convexity.h"

namespace VEK::ops {

namespace {

/// One end of a coedge. A face's corner at a vertex lies between two of them.
struct Spoke {
    const COEDGE* coedge;
    bool at_start;

    // The other coedge at the corner touches the vertex with its opposite end: where this one
    // starts, the previous one ends.
    Spoke across_corner() const { return {at_start ? coedge->previous() : coedge->next(), !at_start}; }

    /// The same end of the other face's coedge, where the edge has just two.
    std::optional<Spoke> across_edge() const {
        const COEDGE* partner = coedge->partner();
        // With three or more coedges on the edge, the partner's partner is another one, and there
        // is no single face to go on to. A partner without a loop bounds no face.
        if (!partner || partner->partner() != coedge || !partner->loop()) return std::nullopt;
        // Partners that run opposite ways meet the vertex with opposite ends: for a forward coedge
        // at its start and a reversed partner, this gives the partner's end.
        return Spoke{partner, at_start == (coedge->reversed() == partner->reversed())};
    }

    /// A corner is known by the coedge that leaves it.
    const COEDGE* corner() const { return at_start ? coedge : coedge->next(); }
};

/// Adds the faces beyond `spoke`, up to a corner that is `seen`, and tells how the walk ended.
fan_kind walk_fan(Spoke spoke, std::unordered_set<const COEDGE*>& seen, std::vector<FACE*>& faces) {
    while (const std::optional<Spoke> entry = spoke.across_edge()) {
        // Tested before the face is added, so the face where the walk began is not listed twice.
        if (!seen.insert(entry->corner()).second) return fan_kind::kClosed;
        faces.push_back(entry->coedge->face());
        spoke = entry->across_corner();
    }
    // The walk could not cross this edge. A partner means that it has other uses; without one it
    // is a free edge, unless it has no curve, in which case nothing is open there and the fan
    // counts as closed.
    if (spoke.coedge->partner()) return fan_kind::kBranching;
    return spoke.coedge->edge()->equation() ? fan_kind::kOpen : fan_kind::kClosed;
}

// Expects `leaving` to be in `seen` already, since that is what stops a walk that comes full
// circle.
face_fan fan_from(const COEDGE* leaving, std::unordered_set<const COEDGE*>& seen) {
    const Spoke start{leaving, true};
    std::vector<FACE*> ahead{leaving->face()};
    face_fan fan{walk_fan(start, seen, ahead)};
    // A closed fan has all its faces from the first walk. Otherwise the other side of the starting
    // corner is walked too.
    if (fan.kind != fan_kind::kClosed &&
        walk_fan(start.across_corner(), seen, fan.faces) == fan_kind::kBranching)
        fan.kind = fan_kind::kBranching;
    // The second walk went outwards from the start, so it is turned round to make one sequence
    // from end to end.
    std::ranges::reverse(fan.faces);
    fan.faces.insert(fan.faces.end(), ahead.begin(), ahead.end());
    return fan;
}

bool is_single_sided(const COEDGE* coedge) { return coedge->face() && !coedge->face()->double_sided(); }

/// Takes a face across an edge of `face` out of `left`; null when there is none.
FACE* take_neighbour(const FACE* face, std::unordered_set<const FACE*>& left) {
    // Asks for the convexity only where a face is still to be had.
    for (const EDGE* edge : edges_of(face))
        for (const COEDGE* use : edge->coedges())
            if (left.contains(use->face()) && convexity_of(edge) == edge_convexity::kTangent) {
                left.erase(use->face());
                return use->face();
            }
    return nullptr;
}

/// Chooses, among the unused edges at a vertex, the one that goes on from an edge; null for none.
using ChooseNext = std::function<EDGE*(const EDGE* from, const VERTEX* at, const std::vector<EDGE*>& unused)>;

// Leaves out `edge` itself. Each step adds to `used`, which ends the walk even on a ring, and
// which a second walk from the other end must share so as not to take the same edges.
std::vector<EDGE*> follow(const EDGE* edge, const VERTEX* vertex, std::unordered_set<const EDGE*>& used,
                          const ChooseNext& choose) {
    std::vector<EDGE*> chain;
    while (vertex) {
        std::vector<EDGE*> unused = vertex->edges();
        std::erase_if(unused, [&](const EDGE* candidate) { return used.contains(candidate); });
        EDGE* next = choose(edge, vertex, unused);
        if (!next) break;
        used.insert(next);
        chain.push_back(next);
        edge = next;
        vertex = next->start() == vertex ? next->end() : next->start();
    }
    return chain;
}

/// The first of `candidates` that is `preferred`, else the first; null for none.
EDGE* first_preferring(const std::vector<EDGE*>& candidates,
                       const std::function<bool(const EDGE*)>& preferred) {
    if (candidates.empty()) return nullptr;
    // A lone candidate is taken without asking `preferred`, which may be costly.
    const auto found = candidates.size() > 1 ? std::ranges::find_if(candidates, preferred) : candidates.end();
    return found != candidates.end() ? *found : candidates.front();
}

bool share_a_fan(const EDGE* a, const EDGE* b, const VERTEX* vertex) {
    return std::ranges::any_of(fans_at(vertex), [&](const face_fan& fan) {
        return std::ranges::count(fan.faces, a->coedge()->face()) &&
               std::ranges::count(fan.faces, b->coedge()->face());
    });
}

}  // namespace

bool is_endless(const FACE* face) {
    // Without loops a face covers its whole surface, so it ends only where the surface does. A
    // missing surface counts as endless.
    return face->loops().empty() && (!face->equation() || !face->equation()->param_range().bounded());
}

Makeup makeup_of(const ENTITY* entity) {
    Makeup makeup{.wires = !wires_of(entity).empty()};
    // Only faces with the outside on both sides count as sheets; those with material on both sides
    // go with the material.
    for (const FACE* face : faces_of(entity))
        (face->sides() == Sides::kDoubleOutside ? makeup.sheet_faces : makeup.material_faces) = true;
    return makeup;
}

bool encloses_material(const ENTITY* entity) {
    const std::vector<FACE*> faces = faces_of(entity);
    // Also true of an entity without faces, which therefore encloses nothing.
    if (std::ranges::all_of(faces, &FACE::double_sided) || std::ranges::any_of(faces, is_endless))
        return false;
    return std::ranges::all_of(edges_of(entity), [](const EDGE* edge) {
        // Each edge needs an even number of single-sided uses: two in a plain solid, four where
        // solids meet along it, but one at a gap. Double-sided faces are not counted, so a sheet
        // attached to a closed shell does not open it.
        return !edge->equation() || std::ranges::count_if(edge->coedges(), is_single_sided) % 2 == 0;
    });
}

// Each corner has just one coedge that leaves it, so looking at those alone finds every fan, and
// `seen` keeps a fan from being listed again from another of its corners.
std::vector<face_fan> fans_at(const VERTEX* vertex) {
    std::vector<face_fan> fans;
    std::unordered_set<const COEDGE*> seen;
    for (const EDGE* edge : vertex->edges())
        for (const COEDGE* use : edge->coedges())
            if (use->loop() && use->start() == vertex && seen.insert(use).second)
                fans.push_back(fan_from(use, seen));
    return fans;
}

bool is_manifold(const VERTEX* vertex) {
    const std::vector<face_fan> fans = fans_at(vertex);
    // No faces here: a wire may end or pass through, but three edges make it branch.
    if (fans.empty()) return vertex->edges().size() <= 2;
    const auto bounds_a_face = [](const EDGE* edge) { return edge->coedge() && edge->coedge()->loop(); };
    // Two cones tip to tip have two fans at the shared vertex and fail. A wire that ends on a
    // sheet fails by its edge, which bounds no face.
    return fans.size() == 1 && fans.front().kind != fan_kind::kBranching &&
           std::ranges::all_of(vertex->edges(), bounds_a_face);
}

bool is_manifold(const BODY* body) {
    return std::ranges::all_of(vertices_of(body), [](const VERTEX* vertex) { return is_manifold(vertex); });
}

std::vector<std::vector<FACE*>> connected_groups(std::span<FACE* const> faces) {
    std::vector<std::vector<FACE*>> groups;
    std::unordered_set<const FACE*> left(faces.begin(), faces.end());
    for (FACE* seed : faces) {
        // Skips faces that an earlier group has taken, and repeats in the input.
        if (!left.erase(seed)) continue;
        std::vector<FACE*>& group = groups.emplace_back(1, seed);
        // Goes by index because the group grows, and may move in memory, while it is read. Faces
        // outside `faces` are not crossed, so they join nothing.
        for (std::size_t i = 0; i < group.size(); ++i)
            for (const EDGE* edge : edges_of(group[i]))
                for (const COEDGE* use : edge->coedges())
                    if (left.erase(use->face())) group.push_back(use->face());
    }
    return groups;
}

std::vector<std::vector<FACE*>> tangent_branches(std::span<FACE* const> faces) {
    std::vector<std::vector<FACE*>> branches;
    std::unordered_set<const FACE*> left(faces.begin(), faces.end());
    for (FACE* seed : faces) {
        if (!left.erase(seed)) continue;
        std::vector<FACE*> trail{seed};
        branches.push_back(trail);
        while (!trail.empty()) {
            FACE* next = take_neighbour(trail.back(), left);
            if (!next) {
                trail.pop_back();
                continue;
            }
            // The last branch ends elsewhere when the trail has backed up, so a new one starts at
            // the face where it forks. If A is tangent to B and C, but they not to each other, the
            // result is A, B and A, C.
            if (branches.back().back() != trail.back()) branches.push_back({trail.back()});
            branches.back().push_back(next);
            trail.push_back(next);
        }
    }
    return branches;
}

std::vector<EDGE*> smooth_chain(EDGE* edge) {
    // An edge closed on itself has no end to go on from.
    if (edge->start() == edge->end()) return {edge};
    const ChooseNext smooth = [](const EDGE* from, const VERTEX* at, std::vector<EDGE*> unused) {
        std::erase_if(unused, [&](const EDGE* next) {
            return joint_of(from, from->start() == at, next, next->start() == at) != EdgeJoint::kSmooth;
        });
        return first_preferring(unused,
                                [&](const EDGE* next) { return convexity_of(next) == convexity_of(from); });
    };
    std::unordered_set<const EDGE*> used{edge};
    // Goes forward first: on a ring this takes all the edges, the walk back finds none, and the
    // chain starts at `edge`.
    const std::vector<EDGE*> ahead = follow(edge, edge->end(), used, smooth);
    std::vector<EDGE*> chain = follow(edge, edge->start(), used, smooth);
    std::ranges::reverse(chain);
    chain.push_back(edge);
    chain.insert(chain.end(), ahead.begin(), ahead.end());
    return chain;
}

std::vector<EDGE*> open_boundary(EDGE* edge, OpenEdges wanted) {
    const auto is_open = [&](const EDGE* candidate) {
        // One use only is what makes an edge open; whether it has a loop tells a sheet from a
        // wire.
        if (!candidate->equation() || candidate->coedges().size() != 1) return false;
        return candidate->coedge()->loop() ? wanted.of_sheets : wanted.of_wires;
    };
    if (!is_open(edge)) return {};

    const ChooseNext open = [&](const EDGE* from, const VERTEX* at, std::vector<EDGE*> unused) {
        std::erase_if(unused, std::not_fn(is_open));
        // Where sheets touch at a vertex, several open edges meet; one that shares a fan with the
        // last edge stays on the same sheet.
        return first_preferring(unused, [&](const EDGE* next) { return share_a_fan(from, next, at); });
    };
    std::vector<EDGE*> boundary{edge};
    std::unordered_set<const EDGE*> used{edge};
    // Starts at the coedge's end, not the edge's, which differ on a reversed coedge. The edges
    // found the other way are appended as they are met, going away from `edge`, and not turned
    // round as in `smooth_chain`.
    for (const VERTEX* vertex : {edge->coedge()->end(), edge->coedge()->start()})
        std::ranges::copy(follow(edge, vertex, used, open), std::back_inserter(boundary));
    return boundary;
}

}  // namespace VEK::ops
