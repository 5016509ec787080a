/*
 * Joins loose edges into wires, and reorders or splits wires that exist. A `Network` groups the
 * ends of its edges into places once, when it is built; chains and connected sets are read from
 * those places, and `weld` then makes the ends at each place share one vertex. New wires get their
 * coedges only after the weld. Functions that work on an existing wire build the network without a
 * tolerance, so that there only shared vertices connect.
 */
#include "platform/vek/ops/wires.h"

#include <deque>
#include <numeric>

#include "platform/vek/engine/commit.h"
#include "platform/vek/engine/handEdit.h"
#include "platform/vek/math/disjointSets.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/model/attrib.h"
#include "platform/vek/model/history.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/bodyParts.h"
#include "platform/vek/ops/builder.h"
#include "platform/vek/ops/copy.h"
#include "platform/vek/ops/primitives.h"

namespace VEK::ops {
namespace {

// An edge by its index in the network's list; `reversed` means that the chain passes it from its
// end to its start.
struct Link {
    std::size_t edge;
    bool reversed;
};
using Chain = std::deque<Link>;

/// Edges by the places at which they end. The start of edge i is end 2i, and its end is end 2i + 1.
class Network {
public:
    /// Ends meet within `tolerance`; without one, only where they share a vertex.
    Network(std::vector<EDGE*> edges, std::optional<double> tolerance);

    /// Every edge once, in chains that stop at branches.
    std::vector<Chain> chains() const;
    /// The chains by connected sets, one after the other.
    std::vector<Chain> connected_sets() const;
    /// Gives the ends of `links` that meet one vertex, which no other edge uses.
    void weld(const Chain& links) const;
    EDGE* edge(const Link& link) const { return edges_[link.edge]; }

private:
    // The end at which the chain leaves the link: 7 for edge 3 run forwards, 6 for the same edge
    // reversed.
    static std::size_t head(const Link& link) { return 2 * link.edge + (link.reversed ? 0 : 1); }
    // The two ends of an edge differ only in the lowest bit, so flipping it gives the other one.
    static std::size_t tail(const Link& link) { return head(link) ^ 1; }
    // Read from the edge each time, so it follows what `weld` changes, while the places stay as
    // they were built.
    VERTEX* vertex(std::size_t end) const {
        return end % 2 ? edges_[end / 2]->end() : edges_[end / 2]->start();
    }
    /// The one other end that meets `end`.
    std::optional<std::size_t> continuation(std::size_t end) const;
    bool starts_reversed(std::size_t edge) const;

    // Must stay declared before `ends_at_`, whose size the constructor takes from this member
    // after the argument has been moved into it.
    std::vector<EDGE*> edges_;
    // For each end, the number of the end that stands for its place.
    std::vector<std::size_t> place_of_;
    // Indexed by the standing end of a place, with the ends there in rising order; empty at all
    // other indices.
    std::vector<std::vector<std::size_t>> ends_at_;
};

Network::Network(std::vector<EDGE*> edges, std::optional<double> tolerance)
    : edges_(std::move(edges)), ends_at_(2 * edges_.size()) {
    std::vector<std::size_t> ends(ends_at_.size());
    std::iota(ends.begin(), ends.end(), 0);
    // The largest distance at which any two ends can meet, so that the sweep below stops late
    // enough for each pair.
    double reach = tolerance.value_or(0);
    for (const std::size_t end : ends) reach = std::max(reach, vertex(end)->tolerance());
    const auto meet = [&](const VERTEX* a, const VERTEX* b) {
        return a == b || (tolerance && distance(a->coords(), b->coords()) <=
                                           std::max({*tolerance, a->tolerance(), b->tolerance()}));
    };

    // Along a skew direction, so that the points of a plane along the axes do not all tie.
    const auto depth = [&](std::size_t end) {
        // The direction has length 1 (0.36 + 0.2304 + 0.4096), so two points are never further
        // apart in depth than in space. That is why the sweep may stop once the depth differs by
        // more than `reach`.
        return dot(vertex(end)->coords().as_vector(), {0.6, 0.48, 0.64});
    };
    std::ranges::stable_sort(ends, {}, depth);
    DisjointSets places(ends.size());
    for (auto a = ends.begin(); a != ends.end(); ++a) {
        for (auto b = a + 1; b != ends.end() && depth(*b) - depth(*a) <= reach; ++b) {
            // Joining is transitive: of three ends in a row, each 0.9 tolerances from the next,
            // the outer two share a place although they lie 1.8 apart.
            if (meet(vertex(*a), vertex(*b))) places.join(*a, *b);
        }
    }
    for (std::size_t end = 0; end < ends.size(); ++end) {
        ends_at_[place_of_.emplace_back(places.find(end))].push_back(end);
    }
}

std::optional<std::size_t> Network::continuation(std::size_t end) const {
    const std::vector<std::size_t>& meeting = ends_at_[place_of_[end]];
    // A single end is free, and three or more form a branch; a chain stops at both.
    if (meeting.size() != 2) return {};
    return meeting[0] == end ? meeting[1] : meeting[0];
}

// True where the next edge of the list meets this edge's start and not its end. If edge 0 runs
// from Q to P and edge 1 from Q to R, edge 0 is reversed and the chain goes P, Q, R. Two edges
// that form a loop meet at both ends, and the first stays forward.
bool Network::starts_reversed(std::size_t edge) const {
    const auto leads_on = [&](std::size_t end) {
        const std::optional<std::size_t> next = continuation(end);
        return next && *next / 2 == edge + 1;
    };
    return leads_on(2 * edge) && !leads_on(2 * edge + 1);
}

std::vector<Chain> Network::chains() const {
    std::vector<Chain> result;
    std::vector<bool> used(edges_.size());
    const auto take = [&](std::size_t from) {
        const std::optional<std::size_t> end = continuation(from);
        // The check for used edges also ends the walk round a closed chain, or at an edge that
        // closes on itself.
        if (!end || used[*end / 2]) return std::optional<std::size_t>();
        used[*end / 2] = true;
        return end;
    };
    for (std::size_t first = 0; first < edges_.size(); ++first) {
        if (used[first]) continue;
        used[first] = true;
        // The chain grows from its earliest edge, first at the head, then at the tail. An edge met
        // at its end while going forwards is reversed: reached at end 5, edge 2 is left at end 4.
        // At the tail the rule is the opposite. A closed chain is used up going forwards, so its
        // earliest edge stays in front.
        Chain& chain = result.emplace_back(Chain{{first, starts_reversed(first)}});
        while (const auto end = take(head(chain.back()))) chain.push_back({*end / 2, *end % 2 == 1});
        while (const auto end = take(tail(chain.front()))) chain.push_front({*end / 2, *end % 2 == 0});
    }
    return result;
}

std::vector<Chain> Network::connected_sets() const {
    DisjointSets sets(place_of_.size());
    // Each edge ties its two places together, so places linked by any path of edges fall into one
    // set, branches included.
    for (std::size_t end = 0; end < place_of_.size(); end += 2) sets.join(place_of_[end], place_of_[end + 1]);
    std::vector<Chain> result;
    std::map<std::size_t, std::size_t> index_of;
    for (const Chain& chain : chains()) {
        const auto [entry, isNew] =
            index_of.emplace(sets.find(place_of_[head(chain.front())]), result.size());
        Chain& set = isNew ? result.emplace_back() : result[entry->second];
        // Chains of a set are put one after the other, so at a seam between two of them
        // neighbouring links need not meet.
        set.insert(set.end(), chain.begin(), chain.end());
    }
    return result;
}

void Network::weld(const Chain& links) const {
    engine::HandEdit edit;
    std::set<const EDGE*> own;
    for (const Link& link : links) own.insert(edge(link));
    const auto unshared = [&](VERTEX* shared) {
        // A vertex that outside edges also use stays with them, and the links get a twin at the
        // same point.
        if (std::ranges::all_of(shared->edges(), [&](const EDGE* user) { return own.contains(user); }))
            return shared;
        VERTEX* twin = free_vertex(shared->coords());
        twin->set_tolerance(shared->tolerance());
        edit.split(shared, twin);
        return twin;
    };

    // The first vertex met at a place, or its twin, becomes the joint; the other ends there are
    // moved onto it.
    std::map<std::size_t, VERTEX*> vertex_at_place;
    for (const Link& link : links) {
        for (const std::size_t end : {tail(link), head(link)}) {
            VERTEX* former = vertex(end);
            VERTEX*& joint = vertex_at_place[place_of_[end]];
            if (!joint) joint = unshared(former);
            if (joint == former) continue;
            const double gap = distance(joint->coords(), former->coords());
            if (gap > resabs / 10 || former->tolerance() > 0) {
                // The joint's tolerance must still cover the point where the edge really ends:
                // with a gap of 0.002 and a former tolerance of 0.001, it grows to at least 0.003
                // plus the margin.
                joint->set_tolerance(std::max(joint->tolerance(), gap + former->tolerance() + resabs / 10));
            }
            end % 2 ? edge(link)->set_end(joint) : edge(link)->set_start(joint);
            // The former vertex is merged only when its last edge has left it, as others may still
            // end there.
            if (former->edges().empty()) edit.merge(joint, former);
        }
    }
    for (const Link& link : links) edit.reshape(edge(link));
    for (const auto& [place, joint] : vertex_at_place) edit.reshape(joint);
    edit.finish();
}

/// The edges without repeats, each free and without coedges.
std::vector<EDGE*> loose_edges(std::span<EDGE* const> edges) {
    require(!edges.empty());
    std::vector<EDGE*> loose;
    std::set<const EDGE*> seen;
    for (EDGE* edge : edges) {
        require_alive(edge);
        // `Network` reads both vertices of each edge without a check.
        require(edge->start() && edge->end());
        if (!seen.insert(edge).second) continue;
        const bool inUse = std::ranges::any_of(edge->coedges(), &ENTITY::is_owned);
        if (!inUse) kill(std::vector<ENTITY*>(edge->coedges().begin(), edge->coedges().end()));
        loose.push_back(inUse ? copy(edge) : edge);
    }
    return loose;
}

void add_wire(BODY* body, const std::vector<COEDGE*>& coedges) {
    WIRE* wire = create<WIRE>();
    wire->set_coedges(coedges);
    add_shell(body)->add_wire(wire);
}

void add_wire(BODY* body, const Network& network, const Chain& links) {
    network.weld(links);
    std::vector<COEDGE*> coedges;
    for (const Link& link : links) coedges.push_back(coedge_on(network.edge(link), link.reversed));
    add_wire(body, coedges);
}

std::vector<COEDGE*> coedges_along(const Network& network, const Chain& links) {
    std::vector<COEDGE*> coedges;
    // Takes the coedges that exist, in the order of the links, and ignores `reversed`; a caller
    // that wants other directions sets them itself.
    for (const Link& link : links) coedges.push_back(network.edge(link)->coedge());
    return coedges;
}

/// Divides a wire that has lost an edge into its connected parts.
void divide(WIRE* wire) {
    if (wire->coedges().empty()) return kill(wire);
    const Network network(edges_of(wire), {});
    const std::vector<Chain> parts = network.connected_sets();
    if (parts.size() == 1) return wire->set_coedges(coedges_along(network, parts.front()));
    engine::HandEdit edit;
    for (const Chain& part : std::span(parts).subspan(1)) {
        WIRE* piece = create<WIRE>();
        piece->set_coedges(coedges_along(network, part));
        if (wire->shell()) wire->shell()->add_wire(piece);
        edit.split(wire, piece);
    }
    edit.finish();
}

}  // namespace

BODY* wire_body(std::span<EDGE* const> edges, double tolerance) {
    const Network network(loose_edges(edges), tolerance);
    BODY* body = create<BODY>();
    for (const Chain& set : network.connected_sets()) add_wire(body, network, set);
    return body;
}

// Chains that meet at a branch end up with separate vertices. Where three loose edges share one,
// the first two welds each make a twin, and the third keeps the original, which by then is its
// own.
std::vector<BODY*> unbranched_wire_bodies(std::span<EDGE* const> edges, double tolerance) {
    const Network network(loose_edges(edges), tolerance);
    std::vector<BODY*> bodies;
    for (const Chain& chain : network.chains()) add_wire(bodies.emplace_back(create<BODY>()), network, chain);
    return bodies;
}

BODY* polyline_body(std::span<const position> points) {
    require(!points.empty());
    std::vector<position> corners{points.front()};
    for (const position& point : points) {
        if (!is_equal(point, corners.back())) corners.push_back(point);
    }
    std::vector<COEDGE*> coedges;
    for (std::size_t i = 1; i < corners.size(); ++i) {
        coedges.push_back(coedge_on(straight_edge(corners[i - 1], corners[i]), false));
    }
    // Relies on both coedges running forwards, so that the end of `before` is the end of its edge.
    const auto join = [](const COEDGE* before, const COEDGE* after) {
        VERTEX* spare = before->end();
        before->edge()->set_end(after->start());
        kill(spare);
    };
    // Each straight edge comes with its own two vertices. For a square given as A, B, C, D, A,
    // four edges bring eight; three joins here and the closing one below leave four.
    for (std::size_t i = 1; i < coedges.size(); ++i) join(coedges[i - 1], coedges[i]);
    if (coedges.size() > 2 && is_equal(corners.front(), corners.back()))
        join(coedges.back(), coedges.front());
    // All points coincide, so the wire is one edge with the same vertex at both ends.
    if (coedges.empty()) {
        VERTEX* only = free_vertex(corners.front());
        coedges.push_back(coedge_on(create<EDGE>(), false));
        coedges.front()->edge()->set_vertices(only, only);
    }
    BODY* body = create<BODY>();
    add_wire(body, coedges);
    return body;
}

void reverse_wire(WIRE* wire) {
    require_alive(wire);
    std::vector<COEDGE*> coedges = wire->coedges();
    std::ranges::reverse(coedges);
    // Order and directions must turn together; with only one of them changed, each coedge would no
    // longer end where the next begins.
    for (COEDGE* coedge : coedges) coedge->set_reversed(!coedge->reversed());
    wire->set_coedges(coedges);
}

void direct_wire(WIRE* wire, COEDGE* first, bool against) {
    require_alive(wire);
    require_alive(first);
    require(first->wire() == wire);
    std::vector<EDGE*> edges = edges_of(wire);
    // Puts the edge of `first` at index 0, where `chains` begins and where it is looked up again
    // below.
    std::ranges::rotate(edges, std::ranges::find(edges, first->edge()));
    const Network network(edges, {});
    std::vector<Chain> chains = network.chains();
    require(chains.size() == 1, error::kUnsupported);

    Chain& chain = chains.front();
    const auto leading = std::ranges::find(chain, 0u, &Link::edge);
    // The wanted flag is that of `first`, flipped for `against`. If `first` is not reversed and
    // `against` is true, the leading link must be reversed, and the chain is turned if it is not.
    if (leading->reversed != (first->reversed() != against)) {
        std::ranges::reverse(chain);
        for (Link& link : chain) link.reversed = !link.reversed;
        // In a closed chain the leading link stood in front and the turn has put it last; this
        // brings it back to the front.
        if (wire->is_closed()) std::ranges::rotate(chain, chain.end() - 1);
    }
    for (const Link& link : chain) network.edge(link)->coedge()->set_reversed(link.reversed);
    wire->set_coedges(coedges_along(network, chain));
}

BODY* unhook_wire_edge(EDGE* edge) {
    require_alive(edge);
    COEDGE* coedge = edge->coedge();
    require(coedge && coedge->wire() && !coedge->partner(), error::kWrongEntityType);
    const StreamScope scope(edge);
    WIRE* wire = coedge->wire();
    // Read now, since `divide` kills the wire if no edge is left in it.
    BODY* former = body_of(wire);

    const Network alone({edge}, {});
    // Gives the edge vertices of its own where its neighbours use the present ones, so that they
    // stay joined to each other and not to it.
    alone.weld(alone.chains().front());
    BODY* body = create<BODY>();
    add_wire(body, {coedge});
    // Taking the middle one of three edges in a row leaves two parts that no longer touch, and
    // each needs a wire.
    divide(wire);
    if (former) {
        // The edge's geometry is in the space of its former body, so the new one needs the same
        // transform for it to stay in place.
        body->set_transform(former->transform());
        engine::regroup(former);
    }
    return body;
}

}  // namespace VEK::ops
