#include "platform/vek/api/wires.h"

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

outcome reparameterise_edge(EDGE* edge, const curve& same_points, const interval& range) {
    return api_call([&] {
        require_alive(edge);
        const StreamScope scope(edge);
        engine::HandEdit edit(body_of(edge));
        edit.reshape(edge);
        edge->set_geometry(create<CURVE>(same_points.make_copy()));
        edge->set_curve_range(range);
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
