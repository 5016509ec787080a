/*
 * Strings edges into runs by walking from vertex to vertex. Edges come from a pool and leave it as
 * they are used, so a walk ends when nothing in the pool fits, even on a ring. Since `extend`
 * works at the end of a run alone, `grown_from` turns the run round to reach its start. The
 * functions at the bottom differ in the pool, which is a given list or all edges of the body, and
 * in whether corners are passed. The finished links also serve to measure positions by curve
 * length, on which size laws are laid out.
 */
#include "platform/vek/ops/blend/edgeSequence.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "platform/vek/geometry/curve.h"
#include "platform/vek/model/evaluate.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/blend/blendErrors.h"
#include "platform/vek/ops/blend/detail/adjacency.h"

namespace VEK::ops {
namespace {

using Link = EdgeSequence::Link;
using EdgeSet = std::unordered_set<const EDGE*>;

// Both directions lead away from the shared vertex, so a straight run gives a dot product of -1
// and a square corner gives 0. The test of the vertices makes an open run fail in
// `closes_smoothly`.
bool is_smooth(const Link& first, const Link& second) {
    const unit_vector back = leaving_direction(first.edge, first.reversed);
    const unit_vector on = leaving_direction(second.edge, !second.reversed);
    return first.end() == second.start() && dot(back, on) < -std::cos(blend::kSmoothAngle);
}

/// Appends those of the `available` edges that go on from the end of the sequence, and takes them from the
/// set.
void extend(EdgeSequence& sequence, EdgeSet& available, bool smooth_only) {
    for (bool found = true; found;) {
        found = false;
        const Link last = sequence.links.back();
        for (EDGE* edge : last.end()->edges()) {
            // An edge that does not start at the vertex must end there and is run backwards; a
            // closed edge is run forwards.
            const Link next{edge, edge->start() != last.end()};
            found = available.contains(edge) && (!smooth_only || is_smooth(last, next));
            if (!found) continue;
            available.erase(edge);
            sequence.links.push_back(next);
            break;
        }
    }
}

// The two reversals cancel, so `edge` itself runs forwards in the result. Grown from B in A-B-C,
// the run is B C, turned to C B, extended to C B A and turned back to A B C.
EdgeSequence grown_from(EDGE* edge, EdgeSet& available, bool smooth_only, bool forwards = true,
                        bool backwards = true) {
    EdgeSequence sequence{{{edge, false}}};
    available.erase(edge);
    if (forwards) extend(sequence, available, smooth_only);
    sequence.reverse();
    if (backwards) extend(sequence, available, smooth_only);
    sequence.reverse();
    return sequence;
}

// Checks each edge before any walk begins; an edge listed twice counts once in the set.
EdgeSet set_of(std::span<EDGE* const> edges) {
    for (const EDGE* edge : edges) {
        require_alive(edge);
        require(edge->equation() != nullptr, error::kEdgeWithoutCurve);
    }
    return {edges.begin(), edges.end()};
}

/// Turns the sequence round if the second of its edges in `order` comes before the first.
void follow_order(EdgeSequence& sequence, std::span<EDGE* const> order) {
    std::vector<const Link*> listed;
    for (const EDGE* edge : order) {
        if (const Link* link = sequence.find(edge); link && listed.size() < 2) listed.push_back(link);
    }
    if (listed.size() < 2) return;
    const bool closed = sequence.is_closed();
    // On a ring, position alone does not tell the direction, but a second edge at the very back is
    // reached sooner by going the other way. With links A B C D and the order A, D, reversing
    // gives D C B A, and the rotation brings A to the front again: A D C B.
    if (closed ? sequence.links.size() > 2 && listed[1] == &sequence.links.back() : listed[1] < listed[0]) {
        sequence.reverse();
        if (closed) std::ranges::rotate(sequence.links, sequence.links.end() - 1);
    }
}

/// Of the first `share` of the edge's parameter range.
double length_of(const EDGE* edge, double share = 1.0) {
    const interval range = edge->curve_range();
    // Measured from the start of the edge, which for a reversed edge lies at the high end of the
    // range.
    const double from = edge->reversed() ? range.high() : range.low();
    const double to = edge->reversed() ? range.low() : range.high();
    return std::abs(edge->equation()->length(from, std::lerp(from, to, share)));
}

}  // namespace

VERTEX* Link::start() const { return reversed ? edge->end() : edge->start(); }
VERTEX* Link::end() const { return reversed ? edge->start() : edge->end(); }

std::vector<EDGE*> EdgeSequence::edges() const {
    std::vector<EDGE*> edges;
    for (const Link& link : links) edges.push_back(link.edge);
    return edges;
}

// The pointer leads into `links` and is void once these are changed.
const Link* EdgeSequence::find(const EDGE* edge) const {
    const auto link = std::ranges::find(links, edge, &Link::edge);
    return link == links.end() ? nullptr : &*link;
}

bool EdgeSequence::closes_smoothly() const { return is_smooth(links.back(), links.front()); }

// Order and flags must change together, or a link would no longer start where the one before ends.
void EdgeSequence::reverse() {
    std::ranges::reverse(links);
    for (Link& link : links) link.reversed = !link.reversed;
}

double EdgeSequence::fraction_at(const EDGE* edge, double share) const {
    require(find(edge) && share > -resabs && share < 1 + resabs);
    double total = 0.0;
    double distance = 0.0;
    for (const Link& link : links) {
        const double length = length_of(link.edge);
        if (link.edge == edge) {
            const double part = length_of(edge, std::clamp(share, 0.0, 1.0));
            // `part` is measured from the start of the edge, so on a reversed link it counts from
            // the far end. With links of length 2 and 6, the second reversed, and a part of 1.5,
            // the fraction is (2 + 4.5) / 8 = 0.8125.
            distance = total + (link.reversed ? length - part : part);
        }
        total += length;
    }
    return distance / total;
}

SizeLaw EdgeSequence::law_through(std::vector<SizeLaw::Station> stations,
                                  SizeLaw::Transition transition) const {
    if (closes_smoothly() && !stations.empty()) {
        const auto [first, last] = std::ranges::minmax(stations, {}, &SizeLaw::Station::fraction);
        // The stretch across the seam, from the last station round to the first. Stations at 0.2
        // with size 1 and at 0.6 with size 3 leave a gap of 0.6, and the seam, a third of the way
        // along it, gets size 1.67 at both 0 and 1. Stations at both ends already leave no gap.
        const double gap = first.fraction + 1 - last.fraction;
        if (gap > resabs) {
            const double size = std::lerp(first.size, last.size, first.fraction / gap);
            stations.insert(stations.end(), {{0.0, size}, {1.0, size}});
        }
    }
    return {std::move(stations), transition};
}

std::vector<EdgeSequence> smooth_sequences(std::span<EDGE* const> edges) {
    EdgeSet available = set_of(edges);
    std::vector<EdgeSequence> sequences;
    for (EDGE* edge : edges) {
        // An edge that an earlier sequence has taken is skipped, so each lands in exactly one.
        if (available.contains(edge))
            follow_order(sequences.emplace_back(grown_from(edge, available, true)), edges);
    }
    return sequences;
}

EdgeSequence connected_sequence(std::span<EDGE* const> edges) {
    require(!edges.empty());
    EdgeSet available = set_of(edges);
    EdgeSequence sequence = grown_from(edges.front(), available, false);
    // What is left in the pool could not be reached in a single run.
    require(available.empty(), error::kBlendChainNotSmooth);
    return sequence;
}

EdgeSequence smooth_continuation(EDGE* edge, bool forwards, bool backwards) {
    require_alive(edge);
    const std::vector<EDGE*> all = edges_of(top_owner(edge));
    EdgeSet available(all.begin(), all.end());
    return grown_from(edge, available, true, forwards, backwards);
}

}  // namespace VEK::ops
