/*
 * Sorts faces and wires into shells by the vertices they share, and shells into lumps by which
 * material encloses them. Members are handled by number: a set of members, the shell made for it
 * and the former shells and lumps it descends from all have the same index. The shells are filled
 * before nesting is judged, because the tests read the faces from the shells themselves. Loose
 * coedges are joined by the same vertex rule, put into walking order and returned as wires in the
 * form that the grouping of a body takes.
 */
#include "platform/vek/engine/detail/grouping.h"

#include <algorithm>
#include <deque>
#include <numeric>
#include <optional>

#include <BRep_Tool.hxx>

#include "platform/vek/engine/gather.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/engine/locator.h"
#include "platform/vek/engine/probe.h"
#include "platform/vek/math/disjointSets.h"
#include "platform/vek/math/shortLists.h"

namespace VEK::engine {
namespace {

/// The numbers of the members of each connected set, in order.
template <class VerticesOf>
std::vector<std::vector<std::size_t>> connected_sets(std::size_t count, VerticesOf visit_vertices) {
    DisjointSets sets(count);
    // Vertices are told apart by address, so two that merely coincide in space connect nothing.
    std::unordered_map<const VERTEX*, std::size_t> first_user;
    first_user.reserve(4 * count);
    for (std::size_t member = 0; member < count; ++member) {
        visit_vertices(member, [&](const VERTEX* vertex) {
            // The first member at a vertex is entered and joined to itself; later ones find that
            // entry and join it. If members 0 and 1 share one vertex and 1 and 2 another, all
            // three end in one set.
            sets.join(first_user.try_emplace(vertex, member).first->second, member);
        });
    }
    return sets.groups();
}

// In a closed loop the end of each coedge is the start of the next, so starts suffice for faces.
// An open wire has an end where nothing starts, so both ends are visited.
std::vector<std::vector<std::size_t>> connected_members(const std::vector<Member>& members) {
    return connected_sets(members.size(), [&](std::size_t member, auto visit) {
        const ENTITY* entity = members[member].entity;
        if (entity->kind() == EntityKind::kFace) {
            for (const LOOP* loop : static_cast<const FACE*>(entity)->state().loops) {
                for (const COEDGE* coedge : loop->state().coedges) visit(coedge->start());
            }
            return;
        }
        for (const COEDGE* coedge : static_cast<const WIRE*>(entity)->coedges()) {
            visit(coedge->start());
            visit(coedge->end());
        }
    });
}

/// Finds, for each shell, the shell whose material it lies in: itself, unless it is a void or floats in
/// material.
class Nesting {
public:
    explicit Nesting(const std::vector<SHELL*>& shells) {
        for (const SHELL* shell : shells)
            m_shells.push_back({shell, bounds_of(shell), is_closed(shell), {}, {}});
    }

    // Looks for the innermost closed shell whose material holds the guest. Take a solid A with a
    // void V, a solid B floating in V and a void W in B. For W, V is passed over as a void. If A
    // comes first, B replaces it, as A's box may enclose B; if B comes first, A is skipped, as B's
    // box cannot enclose A. Either way the host is B.
    std::size_t host_of(std::size_t guest) {
        std::size_t host = guest;
        // Without a face there is no point to test, and `may_enclose` also relies on the guest
        // having one.
        if (m_shells[guest].shell->faces().empty() || m_shells[guest].bounds.IsOpen()) return host;
        for (std::size_t other = 0; other < m_shells.size(); ++other) {
            if (other == guest || !m_shells[other].closed || !may_enclose(other, guest)) continue;
            if (host != guest && !may_enclose(host, other)) continue;
            // The answer depends on the guest alone, so a no ends the search with the guest as its
            // own host. Asking only once a candidate has turned up spares isolated shells the cost
            // of a locator.
            if (!lies_in_material(guest)) break;
            // One point stands for the whole guest, which holds only as long as shells do not
            // cross each other.
            const gp_Pnt point = any_point(pieces_of(m_shells[guest].shell->faces().front()).front()).point;
            if (!is_void(other) && locator(other).is_inside(point)) host = other;
        }
        return host;
    }

private:
    // Bounds and closedness are found for each shell at the start; the locator and the void test
    // are filled in when first asked for.
    struct Entry {
        const SHELL* shell;
        Bnd_Box bounds;
        bool closed;
        std::optional<Locator> locator;
        std::optional<bool> is_void;
    };

    /// Loose boxes cannot prove more.
    bool may_enclose(std::size_t outer, std::size_t inner) const {
        const FACE* face = m_shells[inner].shell->faces().front();
        // A cheap way to rule a shell out; where the guest itself is concerned, a yes still has to
        // be confirmed by the locator.
        return !m_shells[outer].bounds.IsOut(m_shells[inner].bounds) &&
               !m_shells[outer].bounds.IsOut(any_point(pieces_of(face).front()).point);
    }

    Locator& locator(std::size_t shell) {
        std::optional<Locator>& locator = m_shells[shell].locator;
        if (!locator) locator.emplace().add_walls(m_shells[shell].shell->state().faces);
        return *locator;
    }

    bool is_void(std::size_t shell) {
        std::optional<bool>& known = m_shells[shell].is_void;
        // The material of a void lies outside its walls, so the region they bound runs on without
        // limit.
        if (!known) known = locator(shell).is_unbounded();
        return *known;
    }

    bool lies_in_material(std::size_t shell) {
        // An open shell bounds no region, so the sides of its first face answer for all of it.
        if (m_shells[shell].closed) return is_void(shell);
        return m_shells[shell].shell->faces().front()->sides() == Sides::kDoubleInside;
    }

    std::vector<Entry> m_shells;
};

/// The shells of each lump, the outer one first.
std::vector<std::vector<std::size_t>> nest(const std::vector<SHELL*>& shells) {
    if (shells.size() == 1) return {{0}};
    const std::vector<std::size_t> hosts = guarded([&] {
        Nesting nesting(shells);
        std::vector<std::size_t> found;
        for (std::size_t shell = 0; shell < shells.size(); ++shell) found.push_back(nesting.host_of(shell));
        return found;
    });
    std::vector<std::vector<std::size_t>> lumps(shells.size());
    for (std::size_t shell = 0; shell < shells.size(); ++shell) {
        // A host is closed and no void, so it is always its own host and no chains arise. With
        // hosts {1, 1, 2}, shell 0 enters slot 1, shell 1 is then put before it, and slot 0 stays
        // empty and is erased, which leaves {1, 0} and {2}.
        std::vector<std::size_t>& lump = lumps[hosts[shell]];
        lump.insert(hosts[shell] == shell ? lump.begin() : lump.end(), shell);
    }
    std::erase_if(lumps, [](const std::vector<std::size_t>& lump) { return lump.empty(); });
    return lumps;
}

void add_ancestor(std::vector<ENTITY*>& ancestors, ENTITY* ancestor) {
    // Null marks a member that descends from nothing; the order of first mention is what ranks the
    // ancestors.
    if (ancestor) append_once(ancestors, ancestor);
}

/// Puts connected coedges into the order of a walk. The first keeps its direction; where the wire branches,
/// each further branch follows from where it leaves.
std::vector<COEDGE*> walk(const std::vector<COEDGE*>& coedges) {
    // Holds the coedges not yet taken, each under both of its end vertices.
    std::unordered_map<const VERTEX*, std::vector<COEDGE*>> waiting;
    for (COEDGE* coedge : coedges) {
        for (const VERTEX* vertex : {coedge->start(), coedge->end()}) waiting[vertex].push_back(coedge);
    }
    const auto take = [&](const VERTEX* vertex, bool leaving) -> COEDGE* {
        if (waiting[vertex].empty()) return nullptr;
        COEDGE* coedge = waiting[vertex].front();
        // Removing the coedge at both ends keeps it from being taken twice; a closed one is listed
        // twice at its single vertex, and `erase` drops both entries.
        for (const VERTEX* end : {coedge->start(), coedge->end()}) std::erase(waiting[end], coedge);
        if ((leaving ? coedge->start() : coedge->end()) != vertex) coedge->set_reversed(!coedge->reversed());
        return coedge;
    };
    std::deque<COEDGE*> order;
    const auto run_from = [&](const VERTEX* vertex) {
        while (COEDGE* next = take(vertex, true)) vertex = order.emplace_back(next)->end();
    };
    // The first coedge was also the first listed at its start, so it is the one taken here and is
    // not turned. With P to Q, R to Q and S to P, the run goes P, Q, R, turning the second; the
    // next loop then puts S to P in front.
    run_from(coedges.front()->start());
    while (COEDGE* previous = take(order.front()->start(), false)) order.push_front(previous);
    // `order` grows during this loop, so it goes by index and reads the size anew, which also
    // covers branches that leave from other branches.
    for (std::size_t i = 0; i < order.size(); ++i) {
        while (!waiting[order[i]->end()].empty()) run_from(order[i]->end());
    }
    return {order.begin(), order.end()};
}

}  // namespace

void group_members(BODY* body, const std::vector<Member>& members, const std::vector<LUMP*>& old_lumps,
                   Succession& succession, bool connected) {
    std::vector<std::vector<std::size_t>> sets;
    if (connected) {
        sets.emplace_back(members.size());
        std::iota(sets.front().begin(), sets.front().end(), 0);
    } else {
        sets = connected_members(members);
    }
    // Ancestors are collected before anything is refilled, while the old shells still have their
    // old owners.
    std::vector<std::vector<ENTITY*>> former_shells(sets.size()), former_lumps(sets.size());
    for (std::size_t set = 0; set < sets.size(); ++set) {
        for (const std::size_t member : sets[set])
            add_ancestor(former_shells[set], members[member].former_shell);
        for (const ENTITY* shell : former_shells[set]) add_ancestor(former_lumps[set], shell->owner());
    }
    const std::vector<SHELL*> shells = succession.settle<SHELL>(former_shells);
    for (const LUMP* lump : old_lumps) succession.retire(lump->shells());

    // Emptying a shell at once is cheaper than losing its faces one by one.
    for (const LUMP* lump : old_lumps) {
        for (SHELL* shell : lump->shells()) {
            // A shell that lives on is left out, since its faces are replaced in one go below.
            if (std::ranges::find(shells, shell) == shells.end()) shell->set_faces({});
        }
    }
    for (std::size_t set = 0; set < sets.size(); ++set) {
        std::vector<FACE*> faces;
        std::vector<WIRE*> wires;
        for (const std::size_t member : sets[set]) {
            ENTITY* entity = members[member].entity;
            if (entity->kind() == EntityKind::kFace) {
                faces.push_back(static_cast<FACE*>(entity));
            } else {
                wires.push_back(static_cast<WIRE*>(entity));
            }
        }
        // This must come before `nest`, which takes bounds, closedness and walls from the shells'
        // present faces.
        shells[set]->set_faces(faces);
        shells[set]->set_wires(wires);
    }

    const std::vector<std::vector<std::size_t>> nests = nest(shells);
    std::vector<std::vector<ENTITY*>> ancestors(nests.size());
    for (std::size_t lump = 0; lump < nests.size(); ++lump) {
        for (const std::size_t shell : nests[lump]) {
            // The outer shell comes first in its nest, so the lumps it descends from rank before
            // those of its voids.
            for (ENTITY* former : former_lumps[shell]) add_ancestor(ancestors[lump], former);
        }
    }
    const std::vector<LUMP*> lumps = succession.settle<LUMP>(ancestors);
    succession.retire(old_lumps);
    for (std::size_t lump = 0; lump < nests.size(); ++lump) {
        std::vector<SHELL*> own;
        for (const std::size_t shell : nests[lump]) own.push_back(shells[shell]);
        lumps[lump]->set_shells(own);
    }
    body->set_lumps(lumps);
}

std::vector<Member> group_wires(const std::vector<COEDGE*>& coedges,
                                const std::vector<std::vector<ENTITY*>>& former_wires,
                                Succession& succession) {
    const auto sets = connected_sets(coedges.size(), [&](std::size_t coedge, auto visit) {
        visit(coedges[coedge]->start());
        visit(coedges[coedge]->end());
    });
    std::vector<std::vector<ENTITY*>> ancestors(sets.size());
    std::vector<std::vector<COEDGE*>> walks;
    for (std::size_t set = 0; set < sets.size(); ++set) {
        std::vector<COEDGE*> own;
        for (const std::size_t coedge : sets[set]) {
            own.push_back(coedges[coedge]);
            for (ENTITY* wire : former_wires[coedge]) add_ancestor(ancestors[set], wire);
        }
        // The walk may reverse coedges, but that leaves the sets as they are, since both ends were
        // visited.
        walks.push_back(walk(own));
    }
    const std::vector<WIRE*> wires = succession.settle<WIRE>(ancestors);
    std::vector<Member> members;
    for (std::size_t set = 0; set < sets.size(); ++set) {
        // The wire passes on the shell of its earliest ancestor, which later helps to decide which
        // shell lives on; a wire without ancestors has none to pass on.
        members.push_back({wires[set], ancestors[set].empty()
                                           ? nullptr
                                           : static_cast<WIRE*>(ancestors[set].front())->shell()});
        wires[set]->set_coedges(walks[set]);
    }
    return members;
}

}  // namespace VEK::engine
