/*
 * Offsets flat wires and the loops of flat faces within their planes. Both entry points turn their
 * input into edge chains, pass each to offset_chain and gather the resulting wires, from which one
 * body is made at the end. offset_chain fuses the pieces of the raw offset, keeps the parts that
 * nothing covers, clears away opposed pairs and spurs, and chains up the rest. One provenance is
 * filled across all chains of a call and handed over with the compound, so it has to outlive the
 * loops.
 */
#include "platform/vek/ops/wireOffset.h"

#include <algorithm>

#include <TopExp.hxx>

#include "platform/vek/engine/commit.h"
#include "platform/vek/engine/conversion.h"
#include "platform/vek/engine/fuse.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/engine/probe.h"
#include "platform/vek/geometry/coincidence.h"
#include "platform/vek/geometry/surface.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/measure/planarity.h"
#include "platform/vek/ops/rawOffset.h"

// The raw offset is cut wherever it crosses itself. Each part then lies wholly on the true offset or wholly
// off it, which its middle tells.
namespace VEK::ops {

namespace {

/// How far a fitted offset may stray towards its wire.
constexpr double kFitSlack = resfit / 10;

/// The points that are nearer to a chain than its offset.
class Band {
public:
    Band(const EdgeChain& chain, double distance) : width_(std::abs(distance)) {
        for (const ChainLink& link : chain.links) {
            engine::CurveSpan span = engine::to_equation(link.edge());
            // The curve is limited to the edge's range before it is bounded or measured against,
            // so that the band belongs to the edge and not to the curve's run beyond its ends.
            span.equation->limit(span.range);
            const box bounds = span.equation->bound(span.range);
            links_.push_back({std::move(span.equation), bounds});
        }
    }

    // The slack keeps points on the true offset out of the band. At a distance of 5, a point 4.9
    // away is held and one 5 away is not. The box is the cheap test and spares most links the
    // perpendicular. At a distance of zero the band holds nothing.
    bool holds(const position& point, double slack) const {
        return std::ranges::any_of(links_, [&](const Link& link) {
            return link.bounds.contains(point, width_) &&
                   distance(point, link.path->point_perp(point).point) < width_ - slack;
        });
    }

private:
    struct Link {
        std::unique_ptr<curve> path;
        box bounds;
    };

    double width_;
    std::vector<Link> links_;
};

/// Counts the crossings of a ray from `point`.
bool is_in_polygon(const gp_Pnt& point, const std::vector<gp_Pnt>& polygon, const gp_Dir& normal) {
    const gp_Ax2 frame(point, normal);
    const auto local = [&](const gp_Pnt& p) {
        return gp_XY(gp_Vec(point, p).Dot(frame.XDirection()), gp_Vec(point, p).Dot(frame.YDirection()));
    };
    bool inside = false;
    // Starting from the last corner closes the outline, so the polygon must not be empty.
    gp_XY a = local(polygon.back());
    for (const gp_Pnt& corner : polygon) {
        const gp_XY b = local(corner);
        // The first test finds sides that straddle the ray's line, the second those that cross it
        // ahead of the point. From (2,-1) to (2,1) the cross product is 4 and the side rises, so
        // it counts; from (-2,-1) to (-2,1) it is -4, so it does not. A corner with Y = 0 counts
        // as below, so a ray through it is not counted twice.
        if ((a.Y() > 0) != (b.Y() > 0) && (a.Crossed(b) > 0) == (b.Y() > a.Y())) inside = !inside;
        a = b;
    }
    return inside;
}

bool is_covered(const gp_Pnt& point, const RawOffset::Piece& piece, const RawOffset& raw, const Band& band,
                const gp_Dir& normal) {
    // Lines and circles come first in the GeomAbs order. Their offsets are again lines and
    // circles, so the tight tolerance will do; other curves have fitted offsets that may stray.
    const bool is_exact = ChainLink(piece.edge).kind() <= GeomAbs_Circle;
    return band.holds(engine::from_engine(point), is_exact ? resabs : kFitSlack) ||
           std::ranges::any_of(raw.mitres, [&](const RawOffset::Mitre& mitre) {
               // The links on either side of a mitre border its outline, so their own pieces are
               // not judged by it.
               return piece.link != mitre.link_before && piece.link != mitre.link_after &&
                      is_in_polygon(point, mitre.outline, normal);
           });
}

/// Where the offsets from two sides lie on each other, the area between them has gone, and they with it.
void drop_opposed_pairs(std::vector<TopoDS_Edge>& edges) {
    // One edge used once each way balances to 0 and both uses go. Used twice the same way it
    // balances to 2, and the first use stays while the second goes as already seen.
    engine::ShapeMap<int> balance;
    for (const TopoDS_Edge& edge : edges) balance[edge] += engine::is_reversed(edge) ? -1 : 1;
    engine::ShapeSet seen;
    std::erase_if(edges,
                  [&](const TopoDS_Edge& edge) { return balance[edge] == 0 || !seen.insert(edge).second; });
}

/// How many edge ends meet at each vertex.
engine::ShapeMap<int> degrees_of(const std::vector<TopoDS_Edge>& edges) {
    engine::ShapeMap<int> degrees;
    for (const TopoDS_Edge& edge : edges) {
        // An edge closed on itself counts twice at its one vertex, so a lone ring has degree 2 and
        // is no spur.
        ++degrees[TopExp::FirstVertex(edge)];
        ++degrees[TopExp::LastVertex(edge)];
    }
    return degrees;
}

/// The overshoot at a shallow corner is too near to the offset for its middle to tell, but it leads nowhere.
/// An open offset has free ends of its own, so there only what hangs on a branching goes.
void drop_spurs(std::vector<TopoDS_Edge>& edges, bool closed) {
    // Dropping an edge can bare the end of the next, so the degrees are counted afresh until a
    // round drops nothing. Of two edges in a row that hang on a closed loop, the outer goes in the
    // first round and the inner in the second.
    for (bool dropped = true; dropped;) {
        engine::ShapeMap<int> degree = degrees_of(edges);
        const auto is_spur = [&](const TopoDS_Edge& edge) {
            const auto [least, most] =
                std::minmax({degree[TopExp::FirstVertex(edge)], degree[TopExp::LastVertex(edge)]});
            return least == 1 && (closed || most > 2);
        };
        dropped = std::erase_if(edges, is_spur) > 0;
    }
}

/// Joins the links that go on along one curve where something that is now gone cut them.
void hide_needless_cuts(const std::vector<EdgeChain>& chains, const engine::ShapeMap<int>& raw_degrees,
                        engine::Provenance& provenance) {
    for (const EdgeChain& chain : chains) {
        const std::size_t count = chain.links.size();
        // In a closed chain the first link also follows the last; in an open one it follows
        // nothing, so the pairs start at the second link.
        for (std::size_t i = chain.closed() ? 0 : 1; i < count; ++i) {
            const ChainLink& before = chain.links[(i + count - 1) % count];
            const ChainLink& after = chain.links[i];
            // The degrees must come from all the fused parts: among the kept ones the cutting edge
            // is gone and the vertex looks like a plain joint. A joint where only two ends met
            // from the start is left as it is.
            if (raw_degrees.at(after.start()) > 2 && before.tangent(1).IsEqual(after.tangent(0), resabs) &&
                compare_curves(*engine::to_equation(before.edge()).equation,
                               *engine::to_equation(after.edge()).equation) != coincidence::none)
                provenance.hide(after.start());
        }
    }
}

std::vector<EdgeChain> offset_chain(const EdgeChain& chain, const gp_Dir& normal, double distance,
                                    gap_closure closure, engine::Provenance& provenance) {
    const RawOffset raw = raw_offset(chain, normal, distance, closure);
    if (raw.pieces.empty()) return {};
    std::vector<TopoDS_Shape> operands;
    for (const RawOffset::Piece& piece : raw.pieces) operands.push_back(piece.edge);
    std::optional<engine::Fuse> fuse;
    // A single piece has nothing to be cut by and stands for itself below.
    if (operands.size() > 1) fuse.emplace(operands, resabs);

    const Band band(chain, distance);
    std::vector<TopoDS_Edge> parts, kept;
    for (const RawOffset::Piece& piece : raw.pieces) {
        for (const TopoDS_Edge& part : fuse ? fuse->pieces(piece.edge) : std::vector{piece.edge}) {
            // Cutters and covered parts are recorded too, because hide_needless_cuts needs the
            // degrees from before anything was dropped.
            parts.push_back(part);
            if (!piece.is_cutter &&
                !is_covered(engine::point_along(part, 0.5).point, piece, raw, band, normal))
                kept.push_back(part);
        }
    }
    // Pairs go first. An edge lying there and back gives its free end degree 2, which would hide
    // it from drop_spurs.
    drop_opposed_pairs(kept);
    drop_spurs(kept, chain.closed());
    const std::vector<EdgeChain> offsets = chains_of(kept, EdgeSense::Fixed);

    const engine::Provenance cuts = fuse ? fuse->provenance() : engine::Provenance();
    // The fuse may have put other vertices in place of the raw divisions, so they are looked up
    // through its provenance.
    for (const TopoDS_Vertex& division : raw.divisions)
        for (const TopoDS_Shape& image : cuts.images(division)) provenance.hide(image);
    hide_needless_cuts(offsets, degrees_of(parts), provenance);
    return offsets;
}

unit_vector checked_normal(const std::vector<WIRE*>& wires, std::optional<unit_vector> normal) {
    // Without a normal the first wire's plane decides, and that one direction serves all the
    // wires.
    if (!normal) normal = planarity_of(wires.front()).plane.normal;
    require(normal->is_finite() && !normal->is_zero());
    return *normal;
}

void require_square_to(const EdgeChain& chain, const gp_Dir& normal) {
    const std::vector<gp_Pnt> points = chain.polygon();
    // Measured from the chain's own first point, so wires may lie in different parallel planes.
    for (const gp_Pnt& point : points) require(std::abs(gp_Vec(points.front(), point).Dot(normal)) <= resfit);
}

}  // namespace

BODY* offset_wires(const ENTITY* entity, std::optional<unit_vector> normal, double distance,
                   gap_closure closure) {
    const std::vector<WIRE*> wires = wires_of(entity);
    require(!wires.empty() && std::isfinite(distance));
    const gp_Dir axis = engine::to_direction(checked_normal(wires, normal));

    engine::Provenance provenance;
    std::vector<TopoDS_Wire> offsets;
    for (const WIRE* wire : wires) {
        const std::vector<TopoDS_Edge> edges = engine::edges_in(engine::placed_shape_of(wire));
        engine::guarded([&] {
            const std::vector<EdgeChain> chains = chains_of(edges, EdgeSense::Free);
            // A wire whose edges fall into several chains is refused.
            require(chains.size() == 1, error::kUnsupported);
            require_square_to(chains.front(), axis);
            for (const EdgeChain& offset :
                 offset_chain(chains.front(), axis, distance, closure, provenance)) {
                // An open offset of a closed wire means that part of the loop was lost on the way.
                require(offset.closed() || !chains.front().closed(), error::kInvalidResult);
                offsets.push_back(offset.wire());
            }
        });
    }
    // A wire may vanish on its own, such as a circle of radius 1 offset inwards by 2; the call
    // fails only when nothing is left of any.
    require(!offsets.empty(), error::kOffsetCollapses);
    return engine::make_body(engine::compound_of(offsets), provenance);
}

BODY* offset_face_boundaries(std::span<FACE* const> faces, double distance) {
    require(!faces.empty() && std::isfinite(distance));
    engine::Provenance provenance;
    std::vector<TopoDS_Wire> offsets;
    for (const FACE* face : faces) {
        require_alive(face);
        // A face without a surface fails in the same way as one that is not planar.
        const std::optional<plane_frame> plane =
            face->equation() ? face->equation()->is_planar() : std::nullopt;
        require(plane.has_value(), error::kUnsupported);
        // The normal follows the face's sense and placement, not the bare plane's, so that the
        // sign of the distance means the same for reversed faces.
        const unit_vector normal =
            transform_normal(face->reversed() ? -plane->normal : plane->normal, transform_of(face));
        const std::vector<TopoDS_Face> pieces = engine::faces_in(engine::placed_shape_of(face));
        engine::guarded([&] {
            for (const EdgeChain& loop : boundary_of(pieces)) {
                for (const EdgeChain& offset : offset_chain(loop, engine::to_direction(normal), distance,
                                                            gap_closure::kExtension, provenance)) {
                    offsets.push_back(offset.wire());
                }
            }
        });
    }
    require(!offsets.empty(), error::kOffsetCollapses);
    return engine::make_body(engine::compound_of(offsets), provenance);
}

}  // namespace VEK::ops
