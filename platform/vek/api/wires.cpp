/*
 * Builds wire bodies from edges, points or other wires, and covers wires and open sheets with
 * faces. The modelling itself is left to the ops layer; what is done here is checking the input,
 * choosing between copying and consuming, and collecting results. KAPI_MAKE_WIRE_FROM_EDGES works
 * in two stages: edges are first gathered in a list, then joined when the wire is asked for.
 * Closing a rib profile has geometry of its own, which two local helpers work out.
 */
#include "platform/vek/api/wires.h"

#include <algorithm>
#include <array>

#include "platform/vek/engine/handEdit.h"
#include "platform/vek/geometry/curve.h"
#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/entityList.h"
#include "platform/vek/model/history.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/bodyParts.h"
#include "platform/vek/ops/boolean.h"
#include "platform/vek/ops/copy.h"
#include "platform/vek/ops/cover.h"
#include "platform/vek/ops/primitives.h"
#include "platform/vek/ops/transform.h"
#include "platform/vek/ops/wireThrough.h"
#include "platform/vek/ops/wires.h"

namespace VEK {

outcome KAPI_MAKE_WIRE_FROM_EDGES::add(std::span<EDGE* const> edges, bool consume) {
    for (EDGE* edge : edges) inputs_.push_back({edge, consume});
    return {};
}

outcome KAPI_MAKE_WIRE_FROM_EDGES::make_wire(BODY*& body) {
    return recorded_call([&] {
        std::vector<EDGE*> edges;
        ENTITY_LIST seen;
        for (const auto& [edge, consume] : inputs_) {
            require_alive(edge);
            // The first entry for an edge decides: one added to consume and later to copy is
            // consumed, and is used once.
            if (seen.contains(edge)) continue;
            seen.add(edge);
            edges.push_back(consume ? edge : ops::copy(edge));
        }
        body = ops::wire_body(edges, resfit);
    });
}

namespace KAPI_CONSTRUCT {

outcome sheet_from_coplanar_wires(const ENTITY_LIST& bodies, BODY*& sheet, bool copy) {
    return api_call([&] {
        require(!bodies.empty());
        BODY* all = nullptr;
        for (ENTITY* entity : bodies) {
            BODY* body = entity_cast<BODY>(entity);
            require_alive(body);
            if (copy) body = ops::copy(body);
            if (!all) {
                all = body;
                ops::bake_transform(all);
            }
            // On the first pass `body` is `all` itself, which must not be combined with itself.
            if (body != all) ops::combine(all, body);
        }
        ops::cover_wires(all, nullptr, ops::CoverKind::PlanarOnly);
        sheet = all;
    });
}

}  // namespace KAPI_CONSTRUCT

namespace KAPI_LEGACY {

outcome build_wire(BODY* existing, bool closed, std::span<const position> points,
                   std::span<const curve* const> curves, BODY*& body) {
    return api_call([&] { body = ops::wire_through(points, closed, curves, existing); });
}

outcome unite_wires(BODY* first, BODY* second) {
    return api_call([&] { ops::boolean(second, first, ops::BooleanKind::NonRegularUnite); });
}

namespace {

/// The two free ends of an open, unbranched wire body, where its pending transform puts them.
std::array<position, 2> open_wire_ends(const BODY* body) {
    require_alive(body);
    std::vector<VERTEX*> ends;
    const std::vector<EDGE*> edges = edges_of(body);
    require(!edges.empty() && faces_of(body).empty(), error::kWrongEntityType);
    // Counts the edge ends on each vertex. A chain of three edges gives 1, 2, 2, 1, so the outer
    // vertices are its ends; a third use means a branch. A closed wire leaves no ends and two
    // separate open pieces leave four, and both fail below.
    for (VERTEX* vertex : vertices_of(body)) {
        int uses = 0;
        for (const EDGE* edge : edges) uses += (edge->start() == vertex) + (edge->end() == vertex);
        require(uses <= 2, error::kUnsupported);
        if (uses == 1) ends.push_back(vertex);
    }
    require(ends.size() == 2, error::kBadArgument);
    return {ends[0]->coords() * body->transform(), ends[1]->coords() * body->transform()};
}

/// Whether the segments meet, within resabs.
bool segments_cross(const position& a0, const position& a1, const position& b0, const position& b1) {
    const vector u = a1 - a0, v = b1 - b0, w = a0 - b0;
    const double uu = dot(u, u), uv = dot(u, v), vv = dot(v, v), uw = dot(u, w), vw = dot(v, w);
    const double denominator = uu * vv - uv * uv;
    double s = 0, t = 0;
    // Nearly parallel or zero-length segments have no usable quotient here, so `s` stays 0 and the
    // two steps below work from there.
    if (denominator > resnor * uu * vv) {
        s = std::clamp((uv * vw - vv * uw) / denominator, 0.0, 1.0);
    }
    // The nearest `t` for that `s`, then the nearest `s` for the clamped `t`. With a from (0,0) to
    // (2,0) and b from (1,-1) to (1,1), uw = -2 and vw = 2, so s = 8/16 and t = 2/4: both points
    // are (1,0), and the segments meet.
    t = vv > 0 ? std::clamp((uv * s + vw) / vv, 0.0, 1.0) : 0.0;
    s = uu > 0 ? std::clamp((uv * t - uw) / uu, 0.0, 1.0) : 0.0;
    return distance(a0 + u * s, b0 + v * t) < resabs;
}

}  // namespace

outcome close_rib_profile(const BODY* base, const BODY* first, BODY*& closed, bool& crossed) {
    return api_call([&] {
        const std::array<position, 2> b = open_wire_ends(base), f = open_wire_ends(first);
        // Ends at 0 and 10 against ends at 9 and 1 cost 18 straight and 2 swapped, so swapped
        // wins; a tie stays straight.
        const bool straight =
            distance(b[0], f[0]) + distance(b[1], f[1]) <= distance(b[0], f[1]) + distance(b[1], f[0]);
        const position to0 = straight ? f[0] : f[1], to1 = straight ? f[1] : f[0];
        std::vector<EDGE*> edges = edges_of(base);
        for (EDGE* edge : edges_of(first)) edges.push_back(edge);
        edges.push_back(ops::straight_edge(b[0], to0));
        edges.push_back(ops::straight_edge(b[1], to1));
        // Made before either output is written, so that a failure here leaves both as they were.
        BODY* made = ops::wire_body(edges);
        crossed = segments_cross(b[0], to0, b[1], to1);
        closed = made;
    });
}

outcome reparameterise_edge(EDGE* edge, const curve& same_points, const interval& range) {
    return api_call([&] {
        require_alive(edge);
        const StreamScope scope(edge);
        engine::HandEdit edit(body_of(edge));
        edit.reshape(edge);
        edge->set_geometry(create<CURVE>(same_points.make_copy()));
        edge->set_curve_range(range);
        // These were made to fit the old curve's parameters, so they go before the edit is
        // finished.
        for (COEDGE* coedge : edge->coedges()) coedge->set_geometry(nullptr);
        edit.finish();
    });
}

outcome cover_wires(BODY* body, const surface* on, ENTITY_LIST& faces) {
    return api_call([&] { faces.add_all(ops::cover_wires(body, on)); });
}

outcome cover_sheet(BODY* body, const surface* on, ENTITY_LIST& faces) {
    return api_call([&] { faces.add_all(ops::cover_open_boundaries(body, on)); });
}

}  // namespace KAPI_LEGACY
}  // namespace VEK
