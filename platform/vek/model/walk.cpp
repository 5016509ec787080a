/*
 * Moves through the entity graph in either direction and gathers what it meets. Most queries go
 * through `collect`, which compares kinds to choose a direction and then runs `search` with a
 * callback that both records entities and decides where to go on. This relies on `EntityKind`
 * being ordered from body down to vertex. `top_owner`, and the body and transform lookups built on
 * it, follow single owner links instead.
 */
#include "platform/vek/model/walk.h"

#include <unordered_set>

#include "platform/vek/model/topology.h"

namespace VEK {
namespace {

template <class T>
constexpr EntityKind kKindOf = EntityKind::kOther;
template <>
constexpr EntityKind kKindOf<BODY> = EntityKind::kBody;
template <>
constexpr EntityKind kKindOf<LUMP> = EntityKind::kLump;
template <>
constexpr EntityKind kKindOf<SHELL> = EntityKind::kShell;
template <>
constexpr EntityKind kKindOf<WIRE> = EntityKind::kWire;
template <>
constexpr EntityKind kKindOf<FACE> = EntityKind::kFace;
template <>
constexpr EntityKind kKindOf<LOOP> = EntityKind::kLoop;
template <>
constexpr EntityKind kKindOf<COEDGE> = EntityKind::kCoedge;
template <>
constexpr EntityKind kKindOf<EDGE> = EntityKind::kEdge;
template <>
constexpr EntityKind kKindOf<VERTEX> = EntityKind::kVertex;

// Vertices and edges can have several parents, so these come from their own lists; other kinds
// have at most one, their owner.
void append_above(const ENTITY& entity, std::vector<ENTITY*>& above) {
    if (entity.kind() == EntityKind::kVertex) {
        for (EDGE* edge : static_cast<const VERTEX&>(entity).edges()) above.push_back(edge);
    } else if (entity.kind() == EntityKind::kEdge) {
        for (COEDGE* coedge : static_cast<const EDGE&>(entity).coedges()) above.push_back(coedge);
    } else if (entity.owner()) {
        above.push_back(entity.owner());
    }
}

/// Calls `visit` on each entity once, depth first, and goes on from those for which it returns true.
template <class Visit>
void search(const ENTITY* start, bool upward, Visit visit) {
    std::vector<ENTITY*> stack{const_cast<ENTITY*>(start)};
    std::unordered_set<const ENTITY*> seen;
    while (!stack.empty()) {
        ENTITY* entity = stack.back();
        stack.pop_back();
        // Covers a null start as well as null links appended on the way.
        if (!entity) continue;
        // Going down, only edges and vertices can be reached twice.
        const bool is_shared = upward || entity->kind() >= EntityKind::kEdge;
        // The order of the tests matters: a shared entity is marked before `visit` sees it, so a
        // second arrival neither reports it nor expands it again.
        if ((is_shared && !seen.insert(entity).second) || !visit(entity)) continue;
        const std::ptrdiff_t first = std::ssize(stack);
        if (upward) {
            append_above(*entity, stack);
        } else {
            entity->append_below(stack);
        }
        // The stack pops from its end, so new entries are turned round: A, B, C are stored as C,
        // B, A and A is visited first.
        std::reverse(stack.begin() + first, stack.end());
    }
}

std::vector<VERTEX*> vertices_along(const LOOP& loop) {
    std::vector<VERTEX*> vertices;
    // Starting with null in the set drops missing vertices without a separate test.
    std::unordered_set<const VERTEX*> seen{nullptr};
    for (const COEDGE* coedge : loop.coedges()) {
        for (VERTEX* vertex : {coedge->start(), coedge->end()}) {
            if (seen.insert(vertex).second) vertices.push_back(vertex);
        }
    }
    return vertices;
}

}  // namespace

template <class T>
std::vector<T*> collect(const ENTITY* entity) {
    std::vector<T*> found;
    // Kinds past vertex would otherwise count as lower than `T` and climb through their owners.
    if (!entity || entity->kind() > EntityKind::kVertex) return found;
    if constexpr (std::is_same_v<T, VERTEX>) {
        if (entity->kind() == EntityKind::kLoop) return vertices_along(static_cast<const LOOP&>(*entity));
    }
    // For equal kinds this is false, and the search records the entity itself and stops there.
    const bool upward = entity->kind() > kKindOf<T>;
    search(entity, upward, [&](ENTITY* met) {
        if (met->kind() == kKindOf<T>) found.push_back(static_cast<T*>(met));
        // From a vertex to its faces, edges, coedges and loops are passed through; a face is
        // recorded and not climbed past.
        return upward ? met->kind() > kKindOf<T> : met->kind() < kKindOf<T>;
    });
    return found;
}

// The template's body is visible only here, so a `T` without a line below would fail to link when
// used elsewhere.
template std::vector<BODY*> collect(const ENTITY*);
template std::vector<LUMP*> collect(const ENTITY*);
template std::vector<SHELL*> collect(const ENTITY*);
template std::vector<WIRE*> collect(const ENTITY*);
template std::vector<FACE*> collect(const ENTITY*);
template std::vector<LOOP*> collect(const ENTITY*);
template std::vector<COEDGE*> collect(const ENTITY*);
template std::vector<EDGE*> collect(const ENTITY*);
template std::vector<VERTEX*> collect(const ENTITY*);

std::vector<ENTITY*> entity_and_below(const ENTITY* entity) {
    std::vector<ENTITY*> found;
    search(entity, false, [&](ENTITY* met) {
        found.push_back(met);
        return true;
    });
    return found;
}

ENTITY* top_owner(const ENTITY* entity) {
    while (entity && entity->owner()) entity = entity->owner();
    return const_cast<ENTITY*>(entity);
}

// The cast gives a body only if the chain of owners ends in one.
BODY* body_of(const ENTITY* entity) { return entity_cast<BODY>(top_owner(entity)); }

transf transform_of(const ENTITY* entity) {
    const BODY* body = body_of(entity);
    return body ? body->transform() : transf();
}

}  // namespace VEK
