/*
 * Builds a wire from point to point out of engine shapes, then makes it a body or adds it to an
 * existing one. `chain_through` makes a vertex for each point, and `segment` lays an edge between
 * neighbours, straight or on the stretch of the given curve that `segment_on` finds. Neighbouring
 * edges share a vertex, which is what connects them. The target body is touched only once the
 * whole wire stands.
 */
#include "platform/vek/ops/wireThrough.h"

#include <algorithm>
#include <cmath>

#include <BRep_Tool.hxx>
#include <TopoDS.hxx>

#include "platform/vek/engine/commit.h"
#include "platform/vek/engine/conversion.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/geometry/curves.h"
#include "platform/vek/model/history.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/ops/edgeChain.h"
#include "platform/vek/ops/patchFace.h"
#include "platform/vek/ops/transform.h"

namespace VEK::ops {
namespace {

/// The parameters of `from` and `to`; the second is the smaller where the segment runs against the curve.
std::pair<double, double> segment_on(const curve& along, const position& from, const position& to) {
    const interval range = along.param_range();
    const bool bounded = range.bounded();
    // The guesses matter where a bounded curve passes a point twice: on a closed curve whose ends
    // coincide, they lead to the whole range instead of an empty one.
    const double start = along.param(from, bounded ? std::optional(range.low()) : std::nullopt);
    double end = along.param(to, bounded ? std::optional(range.high()) : std::nullopt);
    if (along.periodic()) {
        const double period = along.param_period();
        // Brings the end into the one period from `start` on, so that the segment runs forwards.
        // With period 6, start 5 and end 1, the floor of -4/6 is -1 and the end becomes 7. Equal
        // points give a full turn.
        end = is_equal(from, to) ? start + period : end - period * std::floor((end - start) / period);
    }
    require(is_equal(along.evaluate(start), from, resfit) && is_equal(along.evaluate(end), to, resfit));
    require(std::abs(along.length(start, end)) > resabs);
    return {start, end};
}

TopoDS_Edge segment(const curve* along, const TopoDS_Vertex& start, const TopoDS_Vertex& end) {
    const position from = engine::from_engine(BRep_Tool::Pnt(start));
    const position to = engine::from_engine(BRep_Tool::Pnt(end));
    if (!along) {
        require(!is_equal(from, to));
        const straight line(from, normalise(to - from));
        return segment(&line, start, end);
    }
    const auto [first, last] = segment_on(*along, from, to);
    const engine::EngineCurveSpan span = engine::to_engine(*along, {first, last});
    const FittedCurve part{span.geometry, span.first, span.last};
    // Against the curve, the edge is built from `end` to `start` and then reversed, so that it
    // still leads from `start` to `end`.
    return first < last ? edge_along(part, start, end)
                        : TopoDS::Edge(edge_along(part, end, start).Reversed());
}

TopoDS_Shape chain_through(std::span<const position> points, bool closed,
                           std::span<const curve* const> curves) {
    std::vector<TopoDS_Vertex> vertices;
    for (const position& point : points) vertices.push_back(vertex_at(engine::to_engine(point)));
    if (closed) vertices.push_back(vertices.front());
    if (vertices.size() == 1) return vertices.front();
    // The wire closes only through a common vertex; two vertices at one place would leave it open.
    if (is_equal(points.front(), points.back()) && !closed) vertices.back() = vertices.front();

    EdgeChain chain;
    for (std::size_t i = 0; i + 1 < vertices.size(); ++i) {
        chain.links.emplace_back(
            segment(i < curves.size() ? curves[i] : nullptr, vertices[i], vertices[i + 1]));
    }
    return chain.wire();
}

}  // namespace

BODY* wire_through(std::span<const position> points, bool closed, std::span<const curve* const> curves,
                   BODY* into) {
    require(!points.empty() && std::all_of(points.begin(), points.end(), std::mem_fn(&position::is_finite)));
    const TopoDS_Shape wire = engine::guarded([&] { return chain_through(points, closed, curves); });
    if (!into) return engine::make_body(wire);
    require_alive(into);
    const StreamScope scope(into);
    bake_transform(into);
    engine::commit(into, engine::compound_of(std::vector{engine::shape_of(into), wire}), {});
    return into;
}

}  // namespace VEK::ops
