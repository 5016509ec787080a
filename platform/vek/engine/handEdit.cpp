/*
 * Keeps lists of what an operation did to the graph by hand, and settles them all in one call of
 * `finish`. Most methods only append to a list, while the two that turn a loop or a face edit the
 * graph at once. `finish` drops stale engine shapes first, so that whatever gathers shapes later
 * rebuilds them from the edited graph, then fires the events, and last completes faces or regroups
 * the body. `fit_range` stands apart and works on one edge directly.
 */
#include "platform/vek/engine/handEdit.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/vek/engine/assembly.h"
#include "platform/vek/engine/check.h"
#include "platform/vek/engine/commit.h"
#include "platform/vek/engine/entityShapes.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/geometry/curve.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"

namespace VEK::engine {
namespace {

// Works outward: a vertex passes the call on to its edges, and each edge clears itself and its
// faces. Clearing twice does no harm, so the list may hold an entity more than once.
void forget_shapes(ENTITY* entity) {
    // An entity may have been deleted after it was listed, for instance by `kill_tree`.
    if (!entity->alive()) return;
    if (auto* vertex = entity_cast<VERTEX>(entity)) {
        vertex->set_shape(nullptr);
        for (EDGE* edge : vertex->edges()) forget_shapes(edge);
    }
    if (auto* edge = entity_cast<EDGE>(entity)) edge->set_shape(nullptr);
    for (FACE* face : faces_of(entity)) face->set_shape(nullptr);
}

/// The coedges of a loop in the opposite order, each running the other way, without parameter curves.
void turn(LOOP* loop) {
    std::vector<COEDGE*> coedges = loop->coedges();
    // Both the order and the directions must change for the loop to stay connected: P-Q, Q-R, R-P
    // becomes P-R, R-Q, Q-P.
    std::ranges::reverse(coedges);
    for (COEDGE* coedge : coedges) {
        coedge->set_reversed(!coedge->reversed());
        coedge->set_geometry(nullptr);
    }
    loop->set_coedges(coedges);
}

/// Gives faces whose loops or edges were changed by hand their seams, checks them and writes them back.
void complete_faces(BODY* body, const std::vector<FACE*>& faces) {
    const TopoDS_Shape rough = shape_of(body);
    std::vector<TopoDS_Face> unfinished;
    for (const FACE* face : faces) std::ranges::copy(pieces_of(face), std::back_inserter(unfinished));
    // Only the engine call is guarded. `commit` changes entities, and so has to stay outside.
    const Result result = guarded([&] { return completed(rough, unfinished); });
    // Comes before the commit, so that an invalid result is never written to the body.
    check(result.shape, error::kInvalidResult, {.outward = false});
    commit(body, result.shape, result.provenance);
}

}  // namespace

void HandEdit::split(ENTITY* original, ENTITY* piece) { m_succession.split(original, piece); }

void HandEdit::merge(ENTITY* survivor, ENTITY* doomed) { m_succession.merge(survivor, doomed); }

void HandEdit::lose(ENTITY* entity) { m_succession.lose(entity); }

void HandEdit::copy(const ENTITY* original, ENTITY* twin, CopyMap copy_of) {
    m_copies.push_back({original, twin, std::move(copy_of)});
}

void HandEdit::transform(ENTITY* entity, const transf& by) { m_moves.push_back({entity, by}); }

void HandEdit::transform_alone(ENTITY* entity, const transf& by) { m_moves.push_back({entity, by, true}); }

void HandEdit::reshape(ENTITY* entity) {
    // What rests on it now need not by the end.
    m_reshaped.push_back(entity);
    if (const auto* vertex = entity_cast<VERTEX>(entity)) {
        for (EDGE* edge : vertex->edges()) m_reshaped.push_back(edge);
    }
    // `forget_shapes` walks out again from each listed entity on `finish`, which catches the
    // neighbours it has gained by then.
    for (FACE* face : faces_of(entity)) m_reshaped.push_back(face);
}

void HandEdit::regeometry(ENTITY* entity) { m_regeometried.push_back(entity); }

void HandEdit::descend(ENTITY* entity, std::vector<Descent> descents) {
    if (!AnnotationRecord::any_is_on()) return;
    // Has to happen now, while the progenitors are unchanged; the descents themselves wait for
    // `finish`.
    for (const Descent& descent : descents) AnnotationRecord::announce(descent.from);
    m_descents.push_back({entity, std::move(descents)});
}

void HandEdit::reverse_loop(LOOP* loop) {
    turn(loop);
    reshape(loop);
}

void HandEdit::reverse_face(FACE* face) {
    face->set_reversed(!face->reversed());
    for (LOOP* loop : face->loops()) turn(loop);
    if (const std::shared_ptr<const FaceShape> shape = face->shape()) {
        // The shared shape is const, so the pieces are copied and the copies turned. The bounds
        // carry over, as turning a face moves no point of it.
        std::vector<TopoDS_Face> pieces = shape->pieces;
        for (TopoDS_Face& piece : pieces) piece.Reverse();
        face->set_shape(std::make_shared<FaceShape>(std::move(pieces), shape->bounds));
    }
}

void HandEdit::complete(FACE* face) {
    // A face listed twice would hand its pieces to the engine twice.
    if (std::ranges::find(m_completed, face) == m_completed.end()) m_completed.push_back(face);
}

void HandEdit::complete(const std::vector<FACE*>& faces) {
    for (FACE* face : faces) complete(face);
}

void HandEdit::finish() {
    require(!m_finished);
    // Set before the work starts, so that a `finish` that fails cannot be run again.
    m_finished = true;
    // Checked before any event is fired.
    require((!m_regroups && m_completed.empty()) || m_body != nullptr);
    for (ENTITY* entity : m_reshaped) forget_shapes(entity);
    for (const Copied& copied : m_copies) fire_copy(copied.original, copied.twin, copied.copy_of);
    for (const Moved& moved : m_moves) {
        if (moved.alone) {
            fire_transform_alone(moved.entity, moved.by);
        } else {
            fire_transform(moved.entity, moved.by);
        }
    }
    // Deletes the merged and lost entities, so whatever still needs them alive comes earlier.
    m_succession.conclude();
    for (ENTITY* entity : m_regeometried) fire_geometry_replaced(entity);
    if (!m_descents.empty()) AnnotationRecord::note(m_descents);
    if (!m_completed.empty()) {
        // The commit in here regroups the body too, which is why `regroup` is left out even if it
        // was asked for.
        complete_faces(m_body, m_completed);
    } else if (m_regroups) {
        engine::regroup(m_body);
    }
}

void fit_range(EDGE* edge, const curve& limited) {
    const interval given = limited.param_range();
    // This range stands if a vertex is missing or has no geometry yet.
    edge->set_curve_range(given);
    if (!edge->start() || !edge->end() || !edge->start()->geometry() || !edge->end()->geometry()) return;

    const curve& path = *edge->equation();
    // The curve's parameter rises from `first` to `last`, so a reversed edge swaps its vertices.
    const position first = (edge->reversed() ? edge->end() : edge->start())->coords();
    const position last = (edge->reversed() ? edge->start() : edge->end())->coords();
    const auto near_end = [&](double end) { return std::isfinite(end) ? std::optional(end) : std::nullopt; };
    // On a periodic curve without limits the low end gets no hint, and an infinite end never
    // serves as one.
    const double low =
        path.param(first, limited.limits() || !path.periodic() ? near_end(given.low()) : std::nullopt);
    double high = path.param(last, near_end(given.high()));
    if (const double period = path.param_period(); period > 0) {
        // Brings `high` into the one period that starts at `low`. With a period of 10, a low of 8
        // and a high of 3, the floor is -1 and `high` becomes 13.
        high -= period * std::floor((high - low) / period);
        // Coinciding ends mean a full turn, where the line above may leave `high` at `low` itself.
        if (is_equal(first, last)) high = low + period;
    }
    require(high > low);
    edge->set_curve_range({low, high});
}

}  // namespace VEK::engine
