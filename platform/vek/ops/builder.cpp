#include "platform/vek/ops/builder.h"

#include "platform/vek/engine/assembly.h"
#include "platform/vek/engine/check.h"
#include "platform/vek/engine/commit.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/geometry/surface.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/orientation.h"

namespace VEK::ops {
namespace {

/// Room for what lies between the points at which a gap was measured.
constexpr double kGapMargin = 1.1;

template <class Entity>
void allow_gap(Entity* entity, double gap, bool fit_tolerances) {
    if (gap <= std::max(resabs, entity->tolerance())) return;
    require(fit_tolerances && gap <= engine::kToleranceLimit, error::kInvalidResult);
    entity->set_tolerance(gap * kGapMargin);
    forget_shapes(entity);
}

void close_gaps(EDGE* edge, bool fit_tolerances) {
    require(edge->start() && edge->end() && edge->start()->geometry() && edge->end()->geometry());
    const curve* path = edge->equation();
    require(path || edge->start() == edge->end(), error::kEdgeWithoutCurve);
    if (!path) return;

    const interval range = edge->curve_range();
    double gap = 0;
    for (const FACE* face : faces_of(edge)) {
        for (const position& point : path->sample(range)) {
            gap = std::max(gap, distance(face->equation()->point_perp(point).point, point));
        }
    }
    allow_gap(edge, gap, fit_tolerances);
    for (const bool atLow : {true, false}) {
        VERTEX* vertex = atLow != edge->reversed() ? edge->start() : edge->end();
        const double miss = distance(vertex->coords(), path->evaluate(atLow ? range.low() : range.high()));
        allow_gap(vertex, std::max(miss, gap), fit_tolerances);
    }
}

}  // namespace

COEDGE* coedge_on(EDGE* edge, bool reversed) {
    require_alive(edge);
    COEDGE* coedge = create<COEDGE>();
    coedge->set_edge(edge);
    coedge->set_reversed(reversed);
    return coedge;
}

void forget_shapes(ENTITY* entity) {
    if (auto* vertex = entity_cast<VERTEX>(entity)) {
        vertex->set_shape(nullptr);
        for (EDGE* edge : vertex->edges()) forget_shapes(edge);
    }
    if (auto* edge = entity_cast<EDGE>(entity)) edge->set_shape(nullptr);
    for (FACE* face : faces_of(entity)) face->set_shape(nullptr);
}

void fit_range(EDGE* edge, const curve& limited) {
    const interval given = limited.param_range();
    edge->set_curve_range(given);
    if (!edge->start() || !edge->end() || !edge->start()->geometry() || !edge->end()->geometry()) return;

    const curve& path = *edge->equation();
    const position first = (edge->reversed() ? edge->end() : edge->start())->coords();
    const position last = (edge->reversed() ? edge->start() : edge->end())->coords();
    const auto near_end = [&](double end) { return std::isfinite(end) ? std::optional(end) : std::nullopt; };
    const double low =
        path.param(first, limited.limits() || !path.periodic() ? near_end(given.low()) : std::nullopt);
    double high = path.param(last, near_end(given.high()));
    if (const double period = path.param_period(); period > 0) {
        high -= period * std::floor((high - low) / period);
        if (is_equal(first, last)) high = low + period;
    }
    require(high > low);
    edge->set_curve_range({low, high});
}

void complete_faces(BODY* body, const std::vector<FACE*>& faces) {
    const TopoDS_Shape rough = engine::shape_of(body);
    std::vector<TopoDS_Face> unfinished;
    for (const FACE* face : faces) std::ranges::copy(engine::pieces_of(face), std::back_inserter(unfinished));
    const engine::Result result = engine::guarded([&] { return engine::completed(rough, unfinished); });
    engine::check(result.shape, error::kInvalidResult, {.outward = false});
    engine::commit(body, result.shape, result.provenance);
}

void finish_body(BODY* body, bool fit_tolerances, bool orient) {
    require_alive(body);
    for (const FACE* face : faces_of(body)) require(face->equation() != nullptr, error::kFaceWithoutSurface);
    for (const LOOP* loop : loops_of(body)) {
        for (const COEDGE* coedge : loop->coedges()) require(coedge->end() == coedge->next()->start());
    }
    for (EDGE* edge : edges_of(body)) close_gaps(edge, fit_tolerances);
    if (orient) orient_faces(body);
    complete_faces(body, faces_of(body));
}

}  // namespace VEK::ops
