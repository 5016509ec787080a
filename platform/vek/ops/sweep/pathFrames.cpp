/*
 * Carries a direction along a path with as little turning as possible, and measures the length on
 * the way. A `FramedLink` tabulates both at even steps when it is built, and a query goes on from
 * the node before it by one short step. `framed` chains the links, so that each starts with the
 * rail and distance at which the last one ended.
 */
#include "platform/vek/ops/sweep/pathFrames.h"

#include <algorithm>
#include <cmath>

#include <gp_Ax2.hxx>

#include "platform/vek/math/constants.h"

namespace VEK::ops::sweep {
namespace {

gp_XYZ reflected(const gp_XYZ& direction, const gp_XYZ& mirror) {
    return direction - mirror * (2 * mirror.Dot(direction) / mirror.SquareModulus());
}

gp_Dir square_to(const gp_Dir& tangent, const gp_XYZ& rail) {
    return rail - tangent.XYZ() * rail.Dot(tangent.XYZ());
}

}  // namespace

FramedLink::FramedLink(const ChainLink& link, const gp_Dir& rail, double distance) : link_(link) {
    const bool regular = link.kind() == GeomAbs_Line || link.kind() == GeomAbs_Circle;
    // Lines and circles are plane curves, on which the reflections are exact, so they need few
    // nodes. Other curves gain accuracy from short steps.
    const int steps = regular ? link.steps(8) : std::max(512, link.steps(128));
    nodes_.push_back({0, link.point(0), link.tangent(0), square_to(link.tangent(0), rail.XYZ()), distance});
    for (int i = 1; i <= steps; ++i) {
        const Node last = nodes_.back();
        const double at = 1.0 * i / steps;
        nodes_.push_back(
            {at, link.point(at), link.tangent(at), carried(last, at), last.distance + length(last.at, at)});
    }
}

const FramedLink::Node& FramedLink::node_before(double at) const {
    const double last = static_cast<double>(nodes_.size() - 1);
    // The nodes are evenly spaced, so the index follows directly: with 8 steps, 0.3 gives 2.4 and
    // thus node 2, at 0.25. Places beyond the ends go on from the first or last node.
    return nodes_[static_cast<std::size_t>(std::clamp(at * last, 0.0, last))];
}

/// Double reflection: first in the plane that bisects the chord, then in the one that takes the mirrored
/// tangent to the true one. It is exact on a plane curve, and of fourth order on others.
gp_Dir FramedLink::carried(const Node& from, double to) const {
    const gp_Dir tangent = link_.tangent(to);
    const gp_XYZ chord = link_.point(to).XYZ() - from.point.XYZ();
    // A query at a node itself has no chord, and reflecting in a null vector would divide by zero.
    if (chord.Modulus() < resabs) return square_to(tangent, from.rail.XYZ());
    return square_to(tangent, reflected(reflected(from.rail.XYZ(), chord),
                                        tangent.XYZ() - reflected(from.tangent.XYZ(), chord)));
}

/// Gauss's rule with three points.
double FramedLink::length(double from, double to) const {
    const double middle = (from + to) / 2;
    const double half = (to - from) / 2;
    const auto speed = [&](double offset) { return link_.derivative(middle + half * offset).Magnitude(); };
    // The result is negative where `to` lies before `from`, as for a place just before the link's
    // start.
    return half * (8 * speed(0) + 5 * (speed(-std::sqrt(0.6)) + speed(std::sqrt(0.6)))) / 9;
}

gp_Dir FramedLink::rail(double at) const { return carried(node_before(at), at); }

double FramedLink::distance(double at) const {
    const Node& node = node_before(at);
    return node.distance + length(node.at, at);
}

gp_Dir turned_at_corner(const gp_Dir& rail, const gp_Dir& from, const gp_Dir& to) {
    const gp_XYZ bisector = from.XYZ() + to.XYZ();
    // One reflection is enough because `rail` is square to `from`. For a corner from x to y, the
    // rail y becomes y - (x + y) = -x, just as a quarter turn would take it.
    return bisector.Modulus() < resabs ? rail : gp_Dir(reflected(rail.XYZ(), bisector));
}

std::vector<FramedLink> framed(const EdgeChain& path) {
    std::vector<FramedLink> links;
    for (const ChainLink& link : path.links) {
        if (links.empty()) {
            links.emplace_back(link, gp_Ax2(link.point(0), link.tangent(0)).XDirection(), 0);
            continue;
        }
        const FramedLink& last = links.back();
        const gp_Dir rail = turned_at_corner(last.rail(1), last.link().tangent(1), link.tangent(0));
        links.emplace_back(link, rail, last.distance(1));
    }
    return links;
}

}  // namespace VEK::ops::sweep
