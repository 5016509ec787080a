#pragma once

#include <optional>
#include <span>
#include <vector>

#include <GeomAbs_CurveType.hxx>
#include <Geom_Curve.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Pln.hxx>

#include "platform/vek/ops/functionFit.h"

namespace VEK::ops {

/// An oriented engine edge as a function from 0 at its start to 1 at its end. Beyond those it follows the
/// natural extension of its curve.
class ChainLink {
public:
    /// Fails with `error::kEdgeWithoutCurve`.
    explicit ChainLink(const TopoDS_Edge& edge);

    const TopoDS_Edge& edge() const { return edge_; }
    TopoDS_Vertex start() const;
    TopoDS_Vertex end() const;
    GeomAbs_CurveType kind() const { return kind_; }
    /// The curve and the range on it, of which the first is the larger where the edge is reversed.
    const FittedCurve& span() const { return span_; }

    ChainLink reversed() const;
    /// A stretch of the link. It keeps the whole edge, and that edge's vertices.
    ChainLink part(double from, double to) const;

    gp_Pnt point(double at) const;
    gp_Vec derivative(double at) const;
    gp_Dir tangent(double at) const;
    gp_Vec second_derivative(double at) const;
    Breaks breaks() const { return breaks_of(span_.curve, span_.first, span_.last); }
    /// How many equal steps a polygon needs to follow the link closely: `per_turn` for a full circle.
    int steps(int per_turn) const;

private:
    double parameter(double at) const;

    TopoDS_Edge edge_;
    FittedCurve span_;
    GeomAbs_CurveType kind_;
};

/// Links, each of which starts at the vertex at which the one before ends.
struct EdgeChain {
    std::vector<ChainLink> links;

    bool closed() const { return links.front().start().IsSame(links.back().end()); }
    EdgeChain reversed() const;
    TopoDS_Wire wire() const;
    /// Points along the chain, without the last where it is closed.
    std::vector<gp_Pnt> polygon(int per_turn = 32) const;
    /// Of a closed chain: along the normal about which it runs counter-clockwise, and about as long as the
    /// area that it encloses.
    gp_Vec area_vector() const;
};

enum class EdgeSense { Fixed, Free };

/// Joins edges at their shared vertices. Each chain runs as the earliest of its edges does, and only with
/// `EdgeSense::Free` are edges turned round to join it. Pole edges are passed over.
std::vector<EdgeChain> chains_of(std::span<const TopoDS_Edge> edges, EdgeSense sense);

/// The chains of the edges that bound just one of `faces`, which lie on their left.
std::vector<EdgeChain> boundary_of(std::span<const TopoDS_Face> faces);

/// The plane in which all the chains lie. None if there is none, and none if they lie on one line.
std::optional<gp_Pln> common_plane(std::span<const EdgeChain> chains);

}  // namespace VEK::ops
