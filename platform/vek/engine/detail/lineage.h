#pragma once

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/vek/engine/gather.h"
#include "platform/vek/engine/incidence.h"

namespace VEK {
class COEDGE;
}

namespace VEK::engine {

/// What one engine shape, or one entity to be, has from the entities that were there before.
struct Heritage {
    /// The entities of its own kind that it is, or is a piece of. The first has the best claim to survive in
    /// it.
    std::vector<ENTITY*> ancestors;
    /// The other entities that it was made from.
    std::vector<Descent> progenitors;
    /// It is, or is a piece of, a seam or another shape that was hidden inside an entity.
    bool was_hidden = false;

    void add(const Heritage& other);
    /// Whether both stand for the same old entities, or are new and were made from the same ones.
    bool is_kin_of(const Heritage& other) const;
};

/// The part of the graph that a patch replaces.
class Scope {
public:
    /// The faces and wire edges of `patch` are listed in the order of their claim to survive.
    explicit Scope(const Patch& patch);

    const std::vector<FACE*>& faces() const { return m_faces; }
    const std::vector<LOOP*>& loops() const { return m_loops; }
    const std::vector<COEDGE*>& coedges() const { return m_coedges; }
    const std::vector<EDGE*>& edges() const { return m_edges; }
    const std::vector<VERTEX*>& vertices() const { return m_vertices; }
    const EntityIndex& index() const { return m_index; }

    bool contains(const ENTITY* entity) const { return m_ranks.contains(entity); }
    /// Lower for the entity that survives a merge.
    std::size_t rank(const ENTITY* entity) const { return m_ranks.at(entity); }
    /// Whether an edge or vertex is also used outside, so that it must stay as it is.
    bool is_fixed(const ENTITY* entity) const { return m_fixed.contains(entity); }

private:
    template <class Entity>
    bool enlist(Entity* entity, std::vector<Entity*>& list);
    void add_coedge(COEDGE* coedge);
    void find_fixed();

    std::vector<FACE*> m_faces;
    std::vector<LOOP*> m_loops;
    std::vector<COEDGE*> m_coedges;
    std::vector<EDGE*> m_edges;
    std::vector<VERTEX*> m_vertices;
    std::unordered_map<const ENTITY*, std::size_t> m_ranks;
    std::unordered_set<const ENTITY*> m_fixed;
    EntityIndex m_index;
};

/// The heritage of each face, edge and vertex of an `Incidence`, by its number there.
struct Lineage {
    std::vector<Heritage> faces;
    std::vector<Heritage> edges;
    std::vector<Heritage> vertices;
};

/// Membership first, then the provenance, then, for what both leave open, geometry and neighbours.
Lineage trace_lineage(const Incidence& result, const Provenance& provenance, const Scope& scope,
                      const EntityIndex& references);

}  // namespace VEK::engine
