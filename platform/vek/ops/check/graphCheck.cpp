/*
 * Checks that the links of an entity graph agree in both directions and that each part has the
 * geometry it needs. `GraphCheck` walks the root and all below it, appending to the caller's list.
 * Only if that pass adds nothing does it test whether each shell is connected, because that walk
 * follows the very links checked before.
 */
#include <unordered_set>

#include "platform/vek/model/entityList.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/check/checks.h"

namespace VEK::ops {
namespace {

class GraphCheck {
public:
    // The root may be a part of a larger body. Neighbours are compared with its topmost owner, so
    // links to parts outside the root but in the same body are accepted.
    GraphCheck(ENTITY* root, Problems& problems) : root_(root), top_(top_owner(root)), problems_(problems) {}

    void run() {
        // The list may already hold problems from the caller, so only growth during this run stops
        // the second pass.
        const std::size_t known = problems_.size();
        const std::vector<ENTITY*> parts = entity_and_below(root_);
        for (ENTITY* part : parts) {
            check_common(part);
            if (auto* face = entity_cast<FACE>(part)) expect(face->equation(), ProblemId::kNoGeometry, face);
            if (auto* loop = entity_cast<LOOP>(part)) check(loop);
            if (auto* coedge = entity_cast<COEDGE>(part)) check(coedge);
            if (auto* edge = entity_cast<EDGE>(part)) check(edge);
            if (auto* vertex = entity_cast<VERTEX>(part)) check(vertex);
        }
        if (problems_.size() > known) return;
        for (ENTITY* part : parts) {
            if (auto* shell = entity_cast<SHELL>(part)) check_connected(shell);
        }
    }

private:
    // Returns the outcome so that a caller can stop before it uses what was found missing.
    bool expect(bool sound, ProblemId id, ENTITY* entity) {
        if (!sound) problems_.push_back({id, {entity}});
        return sound;
    }

    void check_common(ENTITY* entity) {
        expect(entity->alive(), ProblemId::kDeadEntity, entity);
        expect(entity->stream() == root_->stream(), ProblemId::kWrongStream, entity);
        if (entity->kind() >= EntityKind::kCoedge) return;
        std::vector<ENTITY*> children;
        entity->append_below(children);
        // A body may be empty and a face may have no loops; any other container above the coedges
        // must hold something.
        const bool may_be_empty = entity->kind() == EntityKind::kBody || entity->kind() == EntityKind::kFace;
        expect(may_be_empty || !children.empty(), ProblemId::kEmptyContainer, entity);
        for (ENTITY* child : children) expect(child->owner() == entity, ProblemId::kWrongOwner, child);
    }

    void check(LOOP* loop) {
        const Children<COEDGE> ring = loop->coedges();
        for (std::size_t i = 0; i < ring.size(); ++i) {
            // The last coedge wraps round to the first, and a lone coedge must be its own
            // neighbour, as (0 + 1) % 1 is 0.
            COEDGE* next = ring[(i + 1) % ring.size()];
            expect(ring[i]->next() == next && next->previous() == ring[i], ProblemId::kBrokenRing, ring[i]);
            // A missing edge is reported by the coedge's own check, and without it there are no
            // ends to compare.
            if (ring[i]->edge() && next->edge())
                expect(ring[i]->end() == next->start(), ProblemId::kLoopHasGap, ring[i]);
        }
    }

    void check(COEDGE* coedge) {
        expect(coedge->edge() && coedge->edge()->coedges().contains(coedge), ProblemId::kCoedgeWithoutEdge,
               coedge);
        // A coedge of a wire needs neighbours on both sides, and they must stay in the same wire.
        if (const WIRE* wire = coedge->wire()) {
            expect(coedge->next() && coedge->next()->wire() == wire && coedge->previous() &&
                       coedge->previous()->wire() == wire,
                   ProblemId::kBrokenRing, coedge);
        }
    }

    void check(EDGE* edge) {
        for (COEDGE* coedge : edge->coedges()) {
            expect(coedge->alive() && coedge->edge() == edge && top_owner(coedge) == top_,
                   ProblemId::kForeignNeighbour, edge);
        }
        // Two single-sided faces that meet at an edge must use it in opposite directions, or their
        // normals disagree across it. Wire coedges and double-sided faces are exempt, as are rings
        // of any other size.
        if (const Children<COEDGE> ring = edge->coedges(); ring.size() == 2) {
            const auto is_wall = [](const COEDGE* coedge) {
                return coedge->face() && !coedge->face()->double_sided();
            };
            expect(!is_wall(ring[0]) || !is_wall(ring[1]) || ring[0]->reversed() != ring[1]->reversed(),
                   ProblemId::kPartnersRunAlike, edge);
        }
        // The checks that follow read both vertices, so a missing one ends the work on this edge.
        if (!expect(edge->start() && edge->end(), ProblemId::kEdgeWithoutVertex, edge)) return;
        expect(edge->start()->edges().contains(edge) && edge->end()->edges().contains(edge),
               ProblemId::kEdgeNotListed, edge);
        if (edge->equation()) {
            expect(edge->curve_range().bounded() && edge->curve_range().length() > 0, ProblemId::kBadRange,
                   edge);
        } else {
            // An edge without a curve is allowed only where it shrinks to one point, with the same
            // vertex at both ends.
            expect(edge->start() == edge->end(), ProblemId::kNoGeometry, edge);
        }
    }

    void check(VERTEX* vertex) {
        expect(vertex->geometry() && vertex->coords().is_finite(), ProblemId::kNoGeometry, vertex);
        for (const EDGE* edge : vertex->edges()) {
            // An edge listed at the vertex must name it as an end; either end will do, so closed
            // edges pass.
            expect(edge->alive() && (edge->start() == vertex || edge->end() == vertex) &&
                       top_owner(edge) == top_,
                   ProblemId::kForeignNeighbour, vertex);
        }
    }

    /// Spreads from the shell's first face or wire over vertices, and must reach all of them and no others.
    void check_connected(SHELL* shell) {
        std::vector<ENTITY*> members;
        shell->append_below(members);
        // The shell has a first member, since an empty one would have been reported and ended the
        // run.
        ENTITY_LIST reached{members.front()};
        std::unordered_set<const VERTEX*> crossed;
        // `count` is read afresh on each pass because the list grows in the loop, which makes it
        // the queue of the search. Crossing each vertex once keeps the search finite.
        for (int i = 0; i < reached.count(); ++i) {
            for (VERTEX* vertex : vertices_of(reached[i])) {
                if (!crossed.insert(vertex).second) continue;
                for (const COEDGE* coedge : coedges_of(vertex)) {
                    // A coedge with no face belongs to a wire, which is then the shell's member.
                    ENTITY* member = coedge->face() ? coedge->face() : coedge->owner();
                    // A member of another shell at this vertex means that two shells touch.
                    // Returning here avoids a second report that the shell is not connected.
                    if (!expect(member->owner() == shell, ProblemId::kShellsTouch, vertex)) return;
                    reached.add(member);
                }
            }
        }
        // Everything reached is owned by this shell, so equal counts mean that all members were
        // reached. This relies on the list holding each entity once.
        expect(reached.size() == members.size(), ProblemId::kShellNotConnected, shell);
    }

    ENTITY* root_;
    const ENTITY* top_;
    Problems& problems_;
};

}  // namespace

void check_graph(ENTITY* entity, Problems& problems) { GraphCheck(entity, problems).run(); }

}  // namespace VEK::ops
