/*
 * Gives a hand-assembled body tolerances wide enough for its gaps, then completes its grouping.
 * `finish_body` first demands a surface on each face and loops whose coedges meet at shared
 * vertices, since the gap measurements evaluate those surfaces. Gaps are then measured edge by
 * edge, and faces are oriented only after that edit is finished.
 */
#include "platform/vek/ops/builder.h"

#include "platform/vek/engine/check.h"
#include "platform/vek/engine/handEdit.h"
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
void allow_gap(Entity* entity, double gap, bool fit_tolerances, engine::HandEdit& edit) {
    // A gap within `resabs` or the entity's present tolerance changes nothing. A larger one fails
    // unless fitting is allowed and the gap is within the limit; a permitted gap of 0.01 gives a
    // tolerance of 0.011.
    if (gap <= std::max(resabs, entity->tolerance())) return;
    require(fit_tolerances && gap <= engine::kToleranceLimit, error::kInvalidResult);
    entity->set_tolerance(gap * kGapMargin);
    edit.reshape(entity);
}

void close_gaps(EDGE* edge, bool fit_tolerances, engine::HandEdit& edit) {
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
    allow_gap(edge, gap, fit_tolerances, edit);
    for (const bool atLow : {true, false}) {
        // On a reversed edge the low end of the curve range belongs to the end vertex, so the
        // choice flips with the sense.
        VERTEX* vertex = atLow != edge->reversed() ? edge->start() : edge->end();
        const double miss = distance(vertex->coords(), path->evaluate(atLow ? range.low() : range.high()));
        // The vertex must cover the edge's gap to its faces as well as its own miss.
        allow_gap(vertex, std::max(miss, gap), fit_tolerances, edit);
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

void finish_body(BODY* body, bool fit_tolerances, bool orient) {
    require_alive(body);
    for (const FACE* face : faces_of(body)) require(face->equation() != nullptr, error::kFaceWithoutSurface);
    for (const LOOP* loop : loops_of(body)) {
        for (const COEDGE* coedge : loop->coedges()) require(coedge->end() == coedge->next()->start());
    }
    engine::HandEdit gaps(body);
    for (EDGE* edge : edges_of(body)) close_gaps(edge, fit_tolerances, gaps);
    gaps.finish();
    if (orient) orient_faces(body);
    engine::HandEdit completion(body);
    completion.complete(faces_of(body));
    completion.finish();
}

}  // namespace VEK::ops
