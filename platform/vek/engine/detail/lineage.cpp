/*
 * Works out which old entities each face, edge and vertex of an engine result descends from.
 * `Scope` ranks what the patch replaces and marks what is still used outside it. `Tracer` then
 * gives each result shape a heritage from the entity indexes and the provenance, and falls back on
 * geometry for edges and vertices that are still unknown. The order matters: the declared pass
 * fills the claimed set and the ancestors of the faces, edge matching reads both, and vertex
 * matching also reads the ancestors of the edges.
 */
#include "platform/vek/engine/detail/lineage.h"

#include <algorithm>
#include <limits>

#include <BRep_Tool.hxx>

#include "platform/vek/engine/conversion.h"
#include "platform/vek/engine/entityShapes.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/math/shortLists.h"
#include "platform/vek/model/walk.h"

namespace VEK::engine {
namespace {

// Whatever is neither a face nor an edge counts as a vertex, so the answer holds for these three
// shape types alone.
EntityKind kind_for(const TopoDS_Shape& shape) {
    if (shape.ShapeType() == TopAbs_FACE) return EntityKind::kFace;
    return shape.ShapeType() == TopAbs_EDGE ? EntityKind::kEdge : EntityKind::kVertex;
}

/// How far `point` is from the edge, or from the nearer of its ends.
double distance_to(const EDGE* edge, const position& point) {
    const curve& equation = *edge->equation();
    const interval range = edge->curve_range();
    // The clamp keeps a point beyond the edge from being measured against the extended curve: with
    // a range of 0 to 5 and a parameter of 7, the curve is evaluated at 5.
    return distance(point, equation.evaluate(range.clamp(equation.param(point, range.mid()))));
}

class Tracer {
public:
    Tracer(const Incidence& result, const Provenance& provenance, const Scope& scope,
           const EntityIndex& references)
        : m_result(result), m_provenance(provenance), m_scope(scope), m_references(references) {}

    Lineage run() && {
        m_lineage.faces.reserve(m_result.faces.size());
        m_lineage.edges.reserve(m_result.edges.size());
        m_lineage.vertices.reserve(m_result.vertices.size());
        for (const Incidence::Face& face : m_result.faces) m_lineage.faces.push_back(declared(face.shape));
        for (const Incidence::Edge& edge : m_result.edges) m_lineage.edges.push_back(declared(edge.shape));
        for (const Incidence::Vertex& vertex : m_result.vertices)
            m_lineage.vertices.push_back(declared(vertex.shape));
        match_edges();
        match_vertices();
        return std::move(m_lineage);
    }

private:
    // An owner in the scope can become an ancestor, while one among the references can only become
    // a progenitor. An origin without an owner leaves the heritage unchanged.
    void inherit(Heritage& heritage, const TopoDS_Shape& from, Role role) {
        if (ENTITY* owner = m_scope.index().owner(from)) {
            if (role != Role::Modified) return append_once(heritage.progenitors, {role, owner});
            // The owner may be of another kind, as when an engine edge inside a face belongs to
            // that face. Such a shape is no old edge, so it is just marked as hidden.
            if (owner->kind() != kind_for(from)) {
                heritage.was_hidden = true;
                return;
            }
            append_once(heritage.ancestors, owner);
            // Claimed entities are left out of the geometric matching, so an unknown shape cannot
            // take one that is already accounted for.
            m_claimed.insert(owner);
        } else if (ENTITY* reference = m_references.owner(from)) {
            if (role == Role::Modified && reference->kind() != kind_for(from)) {
                heritage.was_hidden = true;
            } else {
                // A reference is not an ancestor even of a modified shape, so the role is turned
                // into a copy.
                append_once(heritage.progenitors, {role == Role::Modified ? Role::Copy : role, reference});
            }
        }
    }

    Heritage declared(const TopoDS_Shape& shape) {
        Heritage heritage;
        // The shape is tried first as its own origin, so one that the engine left untouched finds
        // its entity without an entry in the provenance.
        inherit(heritage, shape, Role::Modified);
        for (const auto& [from, role] : m_provenance.origins(shape)) inherit(heritage, from, role);
        // Equal sets of ancestors must also be in equal order, because `is_kin_of` compares the
        // lists element by element.
        std::ranges::sort(heritage.ancestors, {}, [&](const ENTITY* old) { return m_scope.rank(old); });
        return heritage;
    }

    static bool is_unknown(const Heritage& heritage) {
        return heritage.ancestors.empty() && heritage.progenitors.empty() && !heritage.was_hidden;
    }

    void add_old_faces_at(std::size_t edge, std::vector<ENTITY*>& faces) const {
        for (const std::size_t use : m_result.edges[edge].uses) {
            for (ENTITY* face : m_lineage.faces[m_result.uses[use].face].ancestors) append_once(faces, face);
        }
    }

    /// Among the edges or vertices of `faces` that nothing has claimed, the one that lies at `point`, or else
    /// the nearest that has just these faces around it.
    template <class Entity, class Distance>
    Entity* best_match(const std::vector<ENTITY*>& faces, bool by_neighbours, double tolerance,
                       Distance distance) {
        Entity* best = nullptr;
        double least = std::numeric_limits<double>::max();
        for (const ENTITY* face : faces) {
            for (Entity* old : unclaimed<Entity>(face)) {
                const double gap = distance(old);
                const bool lies_there = gap <= std::max({tolerance, old->tolerance(), resabs});
                // With a tolerance of 0.001, a candidate 0.0005 away passes by position, while one
                // 0.2 away needs matching neighbours. An edge shared by two of the faces comes up
                // twice, but the strict comparison ignores the repeat.
                if (gap < least &&
                    (lies_there || (by_neighbours && std::ranges::is_permutation(faces_of(old), faces)))) {
                    best = old;
                    least = gap;
                }
            }
        }
        return best;
    }

    template <class Entity>
    const std::vector<Entity*>& unclaimed(const ENTITY* face) {
        auto& cache = std::get<Unclaimed<Entity>>(m_unclaimed);
        // Each list is filtered once, at the first request, so the claims must be complete by
        // then. A match by geometry adds no claim, which lets several pieces of a split edge find
        // the same old edge.
        const auto [entry, is_new] = cache.try_emplace(face);
        if (is_new) {
            entry->second = collect<Entity>(face);
            std::erase_if(entry->second, [&](const Entity* old) {
                return !old->geometry() || !m_scope.contains(old) || m_scope.is_fixed(old) ||
                       m_claimed.contains(old);
            });
        }
        return entry->second;
    }

    void match_edges() {
        for (std::size_t number = 0; number < m_result.edges.size(); ++number) {
            const Incidence::Edge& edge = m_result.edges[number];
            if (edge.is_pole || !is_unknown(m_lineage.edges[number])) continue;
            std::vector<ENTITY*> faces;
            add_old_faces_at(number, faces);
            if (faces.empty()) continue;
            const position middle = from_engine(point_along(edge.shape, 0.5).point);
            // Inside one old face there is no edge of the boundary, but there may have been a hidden one.
            const bool is_boundary = faces.size() > 1 || edge.uses.size() == 1;
            // For an edge inside one old face the neighbours must not count: a free boundary edge
            // of that face also has just this face around it, and would be accepted at any
            // distance.
            if (EDGE* old =
                    best_match<EDGE>(faces, is_boundary, BRep_Tool::Tolerance(edge.shape),
                                     [&](const EDGE* candidate) { return distance_to(candidate, middle); })) {
                m_lineage.edges[number].ancestors = {old};
            } else if (!is_boundary && pieces_of(static_cast<FACE*>(faces.front())).size() > 1) {
                m_lineage.edges[number].was_hidden = true;
            }
        }
    }

    void match_vertices() {
        for (std::size_t number = 0; number < m_result.vertices.size(); ++number) {
            const Incidence::Vertex& vertex = m_result.vertices[number];
            if (!is_unknown(m_lineage.vertices[number])) continue;
            std::vector<ENTITY*> faces;
            std::vector<ENTITY*> edges;
            for (const std::size_t edge : vertex.edges) {
                add_old_faces_at(edge, faces);
                for (ENTITY* old : m_lineage.edges[edge].ancestors) append_once(edges, old);
            }
            const position at = from_engine(BRep_Tool::Pnt(vertex.shape));
            const auto gap = [&](const VERTEX* candidate) { return distance(candidate->coords(), at); };
            VERTEX* old =
                best_match<VERTEX>(faces, /*by_neighbours=*/true, BRep_Tool::Tolerance(vertex.shape), gap);
            // A vertex on one old edge alone is a joint of its pieces, unless that edge is closed there.
            const bool is_joint =
                edges.size() == 1 && pieces_of(static_cast<EDGE*>(edges.front())).size() > 1;
            // For a joint, being the nearest is not enough: the old vertex must have a single edge
            // or coincide within `resabs`. Otherwise the joint is recorded as hidden.
            if (old && (!is_joint || old->edges().size() == 1 || gap(old) <= resabs)) {
                m_lineage.vertices[number].ancestors = {old};
            } else {
                m_lineage.vertices[number].was_hidden = is_joint;
            }
        }
    }

    template <class Entity>
    using Unclaimed = std::unordered_map<const ENTITY*, std::vector<Entity*>>;

    const Incidence& m_result;
    const Provenance& m_provenance;
    const Scope& m_scope;
    const EntityIndex& m_references;
    Lineage m_lineage;
    std::unordered_set<const ENTITY*> m_claimed;
    std::tuple<Unclaimed<EDGE>, Unclaimed<VERTEX>> m_unclaimed;
};

}  // namespace

// Appending can break the order by rank, so a caller that relies on the first ancestor has to sort
// again.
void Heritage::add(const Heritage& other) {
    for (ENTITY* ancestor : other.ancestors) append_once(ancestors, ancestor);
    for (const Descent& progenitor : other.progenitors) append_once(progenitors, progenitor);
    was_hidden |= other.was_hidden;
}

// Progenitors count only when neither side has ancestors. Two empty heritages are kin as well, so
// a caller that means a common origin must also check that there are progenitors.
bool Heritage::is_kin_of(const Heritage& other) const {
    return ancestors == other.ancestors &&
           (!ancestors.empty() || std::ranges::is_permutation(progenitors, other.progenitors));
}

Scope::Scope(const Patch& patch) {
    for (FACE* face : patch.old_faces) {
        enlist(face, m_faces);
        const auto enlist_loop = [&](LOOP* loop) {
            enlist(loop, m_loops);
            for (COEDGE* coedge : loop->coedges()) add_coedge(coedge);
        };
        if (const auto holes = std::ranges::find(patch.spared, face, &SparedHoles::face);
            holes != patch.spared.end()) {
            // The near holes are positions in the face's list of loops, which would point at the
            // wrong loops if the list had changed. Holes that are not near are not enlisted here.
            require(holes->all->is_for(face->state().loops), error::kInvalidResult);
            for (const std::size_t near : holes->near) enlist_loop(face->state().loops[near]);
        } else {
            for (LOOP* loop : face->state().loops) enlist_loop(loop);
        }
    }
    for (const EDGE* edge : patch.old_wire_edges) {
        for (COEDGE* coedge : edge->coedges()) add_coedge(coedge);
    }
    find_fixed();
    for (const VERTEX* vertex : m_vertices) m_index.add_alone(vertex);
    for (const EDGE* edge : m_edges) m_index.add_alone(edge);
    for (const FACE* face : m_faces) m_index.add_alone(face);
}

template <class Entity>
bool Scope::enlist(Entity* entity, std::vector<Entity*>& list) {
    // The rank is the count of entities enlisted so far, in one sequence for all kinds: the first
    // face gets 0, its first loop 1, that loop's first coedge 2, and its edge 3. A repeat keeps
    // its first rank.
    const bool is_new = m_ranks.try_emplace(entity, m_ranks.size()).second;
    if (is_new) list.push_back(entity);
    return is_new;
}

void Scope::add_coedge(COEDGE* coedge) {
    enlist(coedge, m_coedges);
    if (!enlist(coedge->edge(), m_edges)) return;
    enlist(coedge->start(), m_vertices);
    enlist(coedge->end(), m_vertices);
}

// Needs the complete scope, and settles edges before vertices, because a vertex is fixed by a
// fixed edge too. If one of an edge's two coedges lies outside, the edge and both its ends are
// fixed.
void Scope::find_fixed() {
    for (const EDGE* edge : m_edges) {
        if (!std::ranges::all_of(edge->coedges(), [&](const COEDGE* user) { return contains(user); }))
            m_fixed.insert(edge);
    }
    for (const VERTEX* vertex : m_vertices) {
        const auto stays = [&](const EDGE* user) { return !contains(user) || is_fixed(user); };
        if (std::ranges::any_of(vertex->edges(), stays)) m_fixed.insert(vertex);
    }
}

Lineage trace_lineage(const Incidence& result, const Provenance& provenance, const Scope& scope,
                      const EntityIndex& references) {
    return Tracer(result, provenance, scope, references).run();
}

}  // namespace VEK::engine
