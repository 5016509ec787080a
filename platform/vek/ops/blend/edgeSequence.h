#pragma once

#include <span>
#include <vector>

#include "platform/vek/model/fwd.h"
#include "platform/vek/ops/blend/sizeLaw.h"

namespace VEK::ops {

/// Edges of a body, each of which starts where the one before ends.
struct EdgeSequence {
    struct Link {
        EDGE* edge;
        bool reversed;  ///< The sequence runs against the edge.

        VERTEX* start() const;
        VERTEX* end() const;
    };

    std::vector<Link> links;

    std::vector<EDGE*> edges() const;
    /// Null for an edge that is not in the sequence.
    const Link* find(const EDGE* edge) const;
    bool is_closed() const { return links.front().start() == links.back().end(); }
    bool closes_smoothly() const;
    void reverse();

    /// How far along the sequence, as a fraction of its length, a point lies that is `share` of the way
    /// through the parameter range of `edge`.
    /// Fails with `error::kBadArgument`.
    double fraction_at(const EDGE* edge, double share) const;
    /// The law through `stations`. Round a smoothly closed sequence it comes back to the size that it started
    /// with.
    SizeLaw law_through(std::vector<SizeLaw::Station> stations, SizeLaw::Transition transition) const;
};

/// Strings edges into the longest sequences without corners. Each runs from the first of its edges in the
/// list towards the second, or as its only edge does.
/// Fails with `error::kEdgeWithoutCurve`.
std::vector<EdgeSequence> smooth_sequences(std::span<EDGE* const> edges);

/// All the edges as one sequence, corners or not, running as the first does. Fails if they branch or fall
/// apart.
/// Fails with `error::kBadArgument`, `error::kBlendChainNotSmooth` or `error::kEdgeWithoutCurve`.
EdgeSequence connected_sequence(std::span<EDGE* const> edges);

/// `edge` with the edges of its body that go on smoothly from its end, its start or both, running as it does.
EdgeSequence smooth_continuation(EDGE* edge, bool forwards, bool backwards);

}  // namespace VEK::ops
