/*
 * Treats edges as functions on 0 to 1, joins them into chains at shared vertices, and samples
 * those chains for polygons, areas and planes. A link pairs its edge with a parameter span that
 * runs the same way as the edge, so points, derivatives and step counts come from the span alone.
 * The joiner indexes links by vertex once, then grows a chain from the earliest unused link, first
 * forwards and then backwards. Boundary edges go through the same joiner after shared ones are
 * dropped.
 */
#include "platform/vek/ops/edgeChain.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <numbers>

#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include "platform/vek/engine/shapeMaps.h"
#include "platform/vek/math/constants.h"
#include "platform/vek/math/outcome.h"

namespace VEK::ops {

ChainLink::ChainLink(const TopoDS_Edge& edge) : edge_(edge) {
    const Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, span_.first, span_.last);
    require(!curve.IsNull(), error::kEdgeWithoutCurve);
    // The adaptor unwraps a trimmed curve, so the span holds the basis curve and can be evaluated
    // beyond the edge's ends.
    const GeomAdaptor_Curve untrimmed(curve);
    span_.curve = untrimmed.Curve();
    kind_ = untrimmed.GetType();
    // Keeps 0 at the edge's start. A range of 2 to 6 on a reversed edge becomes 6 to 2, and a
    // share of 0.25 then gives parameter 5.
    if (edge.Orientation() == TopAbs_REVERSED) std::swap(span_.first, span_.last);
}

TopoDS_Vertex ChainLink::start() const { return TopExp::FirstVertex(edge_, /*CumOri=*/true); }
TopoDS_Vertex ChainLink::end() const { return TopExp::LastVertex(edge_, /*CumOri=*/true); }

ChainLink ChainLink::reversed() const {
    // The span and the edge must turn together, or point(0) would no longer lie at start().
    ChainLink result = part(1, 0);
    result.edge_.Reverse();
    return result;
}

ChainLink ChainLink::part(double from, double to) const {
    ChainLink result = *this;
    result.span_ = {span_.curve, parameter(from), parameter(to)};
    return result;
}

double ChainLink::parameter(double at) const { return std::lerp(span_.first, span_.last, at); }

gp_Pnt ChainLink::point(double at) const { return span_.curve->Value(parameter(at)); }

gp_Vec ChainLink::derivative(double at) const {
    // The chain rule for a share instead of a parameter. The signed length turns the vector round
    // on a reversed link.
    return span_.curve->DN(parameter(at), 1) * (span_.last - span_.first);
}

gp_Dir ChainLink::tangent(double at) const {
    // A spline with a double pole at its end stands still there.
    constexpr double kStepInwards = 1e-6;
    const gp_Vec velocity = derivative(at);
    // Interpolating towards 0.5 goes inwards from either end: 0 becomes 5e-7, and 1 becomes 1 -
    // 5e-7.
    return velocity.Magnitude() > resnor ? velocity : derivative(std::lerp(at, 0.5, kStepInwards));
}

gp_Vec ChainLink::second_derivative(double at) const {
    return span_.curve->DN(parameter(at), 2) * std::pow(span_.last - span_.first, 2);
}

int ChainLink::steps(int per_turn) const {
    if (kind_ == GeomAbs_Line) return 1;
    if (kind_ == GeomAbs_Circle || kind_ == GeomAbs_Ellipse) {
        // The share of a full turn, rounded down: a quarter circle at 32 per turn gets 8. The
        // minimum of two keeps a short arc from becoming its own chord.
        return std::max(
            2, static_cast<int>(per_turn * std::abs(span_.last - span_.first) / 2 / std::numbers::pi));
    }
    // Other curves get an eighth of a turn's steps for each smooth piece. At 32 per turn, 3 breaks
    // ask for 16 and the minimum of 32 wins, while 10 breaks give 44.
    return std::max(per_turn, per_turn / 8 * static_cast<int>(breaks().size() + 1));
}

EdgeChain EdgeChain::reversed() const {
    EdgeChain result;
    for (auto link = links.rbegin(); link != links.rend(); ++link) {
        result.links.push_back(link->reversed());
    }
    return result;
}

TopoDS_Wire EdgeChain::wire() const {
    const BRep_Builder builder;
    TopoDS_Wire result;
    builder.MakeWire(result);
    for (const ChainLink& link : links) builder.Add(result, link.edge());
    // The builder does not work out this flag itself. The chain must not be empty, for closed()
    // reads its first and last link.
    result.Closed(closed());
    return result;
}

std::vector<gp_Pnt> EdgeChain::polygon(int per_turn) const {
    std::vector<gp_Pnt> points;
    for (const ChainLink& link : links) {
        const int steps = link.steps(per_turn);
        // Each link leaves out its end, because the next link begins there. Only an open chain
        // needs its last point added.
        for (int i = 0; i < steps; ++i) points.push_back(link.point(static_cast<double>(i) / steps));
    }
    if (!closed()) points.push_back(links.back().point(1));
    return points;
}

gp_Vec EdgeChain::area_vector() const {
    const std::vector<gp_Pnt> points = polygon();
    gp_Vec sum;
    for (std::size_t i = 2; i < points.size(); ++i) {
        // Each cross product is twice the signed area of a triangle fanned out from the first
        // point, so the parts outside a concave outline cancel. Fewer than three points give a
        // zero vector.
        sum += gp_Vec(points[0], points[i - 1]).Crossed(gp_Vec(points[0], points[i]));
    }
    return sum / 2;
}

namespace {

class Chainer {
public:
    Chainer(std::span<const TopoDS_Edge> edges, EdgeSense sense) : sense_(sense) {
        for (const TopoDS_Edge& edge : edges) {
            // A degenerated edge has no curve in space, and the link's constructor would fail on
            // it.
            if (BRep_Tool::Degenerated(edge)) continue;
            const ChainLink& link = links_.emplace_back(edge);
            at_vertex_[link.start()].push_back(links_.size() - 1);
            at_vertex_[link.end()].push_back(links_.size() - 1);
        }
        used_.resize(links_.size());
    }

    std::vector<EdgeChain> chains() {
        std::vector<EdgeChain> result;
        for (std::size_t seed = 0; seed < links_.size(); ++seed) {
            if (used_[seed]) continue;
            used_[seed] = true;
            std::deque<ChainLink> chain{links_[seed]};
            // Growth stops once the ends meet, so a closed loop does not run on into another chain
            // that touches it at a vertex.
            const auto open = [&] { return !chain.front().start().IsSame(chain.back().end()); };
            while (auto next = open() ? take(chain.back().end(), &ChainLink::start) : std::nullopt) {
                chain.push_back(*next);
            }
            while (auto previous = open() ? take(chain.front().start(), &ChainLink::end) : std::nullopt) {
                chain.push_front(*previous);
            }
            result.push_back({{chain.begin(), chain.end()}});
        }
        return result;
    }

private:
    std::optional<ChainLink> take(const TopoDS_Vertex& vertex, TopoDS_Vertex (ChainLink::*joining)() const) {
        for (std::size_t index : at_vertex_[vertex]) {
            const ChainLink& link = links_[index];
            // `joining` names the end that has to lie at `vertex`. A link that has only its other
            // end there is turned round, or passed over where the sense is fixed.
            const bool aligned = (link.*joining)().IsSame(vertex);
            if (used_[index] || (!aligned && sense_ == EdgeSense::Fixed)) continue;
            used_[index] = true;
            return aligned ? link : link.reversed();
        }
        return std::nullopt;
    }

    EdgeSense sense_;
    std::vector<ChainLink> links_;
    std::vector<bool> used_;
    engine::ShapeMap<std::vector<std::size_t>> at_vertex_;
};

}  // namespace

std::vector<EdgeChain> chains_of(std::span<const TopoDS_Edge> edges, EdgeSense sense) {
    return Chainer(edges, sense).chains();
}

std::vector<EdgeChain> boundary_of(std::span<const TopoDS_Face> faces) {
    std::vector<TopoDS_Edge> edges;
    engine::ShapeMap<int> uses;
    for (const TopoDS_Face& face : faces) {
        for (TopExp_Explorer edge(face, TopAbs_EDGE); edge.More(); edge.Next()) {
            if (edge.Current().Orientation() == TopAbs_INTERNAL) continue;
            edges.push_back(TopoDS::Edge(edge.Current()));
            // A seam counts twice although it belongs to one face, so it drops out like an edge
            // between two faces.
            ++uses[edge.Current()];
        }
    }
    std::erase_if(edges, [&](const TopoDS_Edge& edge) { return uses[edge] > 1; });
    return chains_of(edges, EdgeSense::Fixed);
}

std::optional<gp_Pln> common_plane(std::span<const EdgeChain> chains) {
    std::vector<gp_Pnt> points;
    double tolerance = resabs;
    for (const EdgeChain& chain : chains) {
        const std::vector<gp_Pnt> polygon = chain.polygon();
        points.insert(points.end(), polygon.begin(), polygon.end());
        for (const ChainLink& link : chain.links)
            tolerance = std::max(tolerance, BRep_Tool::Tolerance(link.edge()));
    }
    if (points.empty()) return std::nullopt;
    const auto farthest = [&](const auto& from) {
        return *std::max_element(points.begin(), points.end(), [&](const gp_Pnt& a, const gp_Pnt& b) {
            return from.Distance(a) < from.Distance(b);
        });
    };
    // The plane is spanned by the first point, the point farthest from it, and the point farthest
    // from the line through both. This wide spread keeps the normal steady.
    const gp_Vec along(points[0], farthest(points[0]));
    if (along.Magnitude() < resabs) return std::nullopt;
    const gp_Lin base(points[0], along);
    const gp_Pnt apex = farthest(base);
    if (base.Distance(apex) < resabs) return std::nullopt;
    const gp_Pln plane(points[0], along.Crossed(gp_Vec(points[0], apex)));
    // If the farthest point is within tolerance, so are the others, and one test is enough.
    if (plane.Distance(farthest(plane)) > tolerance) return std::nullopt;
    return plane;
}

}  // namespace VEK::ops
