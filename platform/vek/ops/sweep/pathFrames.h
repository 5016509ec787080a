#pragma once

#include <vector>

#include "platform/vek/ops/edgeChain.h"

namespace VEK::ops::sweep {

/// A link with its arc length, and with a rail: a direction square to the tangent that turns as little as can
/// be.
class FramedLink {
public:
    /// `rail` and `distance` are those at the start.
    FramedLink(const ChainLink& link, const gp_Dir& rail, double distance);

    const ChainLink& link() const { return link_; }
    gp_Dir rail(double at) const;
    double distance(double at) const;

private:
    struct Node {
        double at;
        gp_Pnt point;
        gp_Dir tangent;
        gp_Dir rail;
        double distance;
    };

    const Node& node_before(double at) const;
    gp_Dir carried(const Node& from, double to) const;
    double length(double from, double to) const;

    ChainLink link_;
    std::vector<Node> nodes_;
};

/// The links of `path`, with a rail that is continuous, and that turns with the tangent at a corner.
std::vector<FramedLink> framed(const EdgeChain& path);

/// `rail` after the least turn that takes `from` to `to`. Where they are opposite it stays.
gp_Dir turned_at_corner(const gp_Dir& rail, const gp_Dir& from, const gp_Dir& to);

}  // namespace VEK::ops::sweep
