/*
 * Lays wires on faces, finds parting lines, projects wires along face normals and intersects
 * bodies that may first be swept. Setters gather the input, and the work runs inside a recorded
 * call. Parting lines and projections are stored with a map from each result edge to its origin,
 * which the query methods read through `with_origin`. That store is emptied before each run, so
 * after a failure the queries find nothing.
 */
#include "platform/vek/api/curvesOnFaces.h"

#include <algorithm>

#include "platform/vek/engine/conversion.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/geometry/surface.h"
#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/evaluate.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/copy.h"
#include "platform/vek/ops/normalProjection.h"
#include "platform/vek/ops/partingLines.h"
#include "platform/vek/ops/slice.h"
#include "platform/vek/ops/sweep.h"
#include "platform/vek/ops/transform.h"
#include "platform/vek/ops/wireOnFaces.h"

namespace VEK {
namespace {

// For an edge that is not in the map, `use` is not run and the caller's output keeps its value.
template <class Origins, class Use>
outcome with_origin(const Origins& origins, const EDGE* edge, Use use) {
    const auto found = origins.find(edge);
    if (found == origins.end()) return outcome(error::kNotFound);
    use(found->second);
    return {};
}

}  // namespace

KAPI_WIRE_ON_FACES::KAPI_WIRE_ON_FACES(int count, FACE* const* faces, const par_pos* positions) {
    // Station i pairs `faces[i]` with `positions[i]`, so both arrays need at least `count`
    // entries.
    for (int i = 0; i < count; ++i) stations_.push_back({faces[i], positions[i]});
}

outcome KAPI_WIRE_ON_FACES::compute(BODY*& wire) {
    wire = nullptr;
    return recorded_call([&] { wire = ops::wire_on_faces(stations_, periodic_); });
}

outcome KAPI_PARTING_LINE_SPLIT::get_parting_lines(vek_array<BODY*>& lines) {
    found_ = {};
    return recorded_call([&] {
        found_ = ops::parting_lines(body_, direction_);
        lines = found_.lines;
    });
}

outcome KAPI_PARTING_LINE_SPLIT::is_fixed_edge(const EDGE* edge, bool& fixed) const {
    return with_origin(found_.origins, edge, [&](const auto& origin) { fixed = origin.fixed; });
}

outcome KAPI_PARTING_LINE_SPLIT::get_edge_progenitors(const EDGE* edge,
                                                      vek_array<ENTITY*>& progenitors) const {
    // Appends to the caller's array without clearing it.
    return with_origin(found_.origins, edge,
                       [&](const auto& origin) { progenitors.push_back(origin.entity); });
}

void KAPI_NORMAL_PROJECTION::set_projection_body(const BODY* body) {
    body_ = body;
    // Happens even if the same body is set again, so faces must be named after the body.
    request_.faces.clear();
}

void KAPI_NORMAL_PROJECTION::set_face_of_body(FACE* face) {
    // A face named twice takes part once.
    if (std::ranges::count(request_.faces, face) == 0) request_.faces.push_back(face);
}

outcome KAPI_NORMAL_PROJECTION::set_face_helppoint(const FACE* face, const position& point,
                                                   std::optional<par_pos> uv) {
    return brief_call([&] {
        require_alive(face);
        // Given parameters override `point`, unless the face has no surface. The surface point is
        // carried through the face's transform, while `point` is taken as it is.
        request_.face_help =
            uv && face->equation() ? face->equation()->evaluate(*uv) * transform_of(face) : point;
    });
}

outcome KAPI_NORMAL_PROJECTION::set_wire_helppoint(const EDGE* edge, const position& point,
                                                   std::optional<double> param) {
    return brief_call([&] {
        require_alive(edge);
        // The same rule as for a face: the parameter wins if the edge has a curve.
        request_.wire_help = param && edge->equation() ? point_at(edge, *param) * transform_of(edge) : point;
    });
}

outcome KAPI_NORMAL_PROJECTION::set_wire_helppoint(const VERTEX* vertex) {
    return brief_call([&] {
        require_alive(vertex);
        request_.wire_help = vertex->coords() * transform_of(vertex);
    });
}

outcome KAPI_NORMAL_PROJECTION::compute() {
    found_ = {};
    return recorded_call([&] {
        require_alive(body_);
        // Filling in the default on a copy leaves `request_` without faces, so a later run asks
        // the body for its faces afresh.
        NormalProjection request = request_;
        if (request.faces.empty()) request.faces = faces_of(body_);
        found_ = ops::project_normally(request);
    });
}

outcome KAPI_NORMAL_PROJECTION::get_progenitor_edge(const EDGE* edge, EDGE*& progenitor) const {
    return with_origin(found_.origins, edge, [&](const auto& origin) { progenitor = origin.edge; });
}

outcome KAPI_NORMAL_PROJECTION::get_progenitor_face(const EDGE* edge, FACE*& progenitor) const {
    return with_origin(found_.origins, edge, [&](const auto& origin) { progenitor = origin.face; });
}

void KAPI_SWEEP_INTERSECT::Input::set(const BODY* new_body, const std::optional<unit_vector>& new_direction) {
    // Faces named before any body was set are kept, as are those of the same body when it is
    // switched between plain and swept.
    if (body && body != new_body) faces.clear();
    body = new_body;
    direction = new_direction;
}

outcome KAPI_SWEEP_INTERSECT::compute() {
    intersection_ = nullptr;
    return recorded_call([&] {
        box region;
        for (const Input& input : inputs_) {
            require_alive(input.body);
            require(!input.direction || input.direction->len() > 0);
            for (const FACE* face : input.faces) {
                require_alive(face);
                // Named faces must belong to the body set last; this catches faces that were added
                // for another one.
                require(body_of(face) == input.body);
            }
            // Each body's bounds are moved by its own transform, so that both lie in one common
            // space.
            region |= engine::from_engine(engine::bounds_of(input.body)) * input.body->transform();
        }
        require(region.bounded());
        // Long enough to carry either body past the far side of the other, with a tenth to spare.
        // A diagonal of 10 gives 11.
        double reach = 1.1 * region.diagonal().len();
        if (inputs_[0].direction && inputs_[1].direction) {
            const double sine = cross(*inputs_[0].direction, *inputs_[1].direction).len();
            require(sine > resfit);
            // Two sweeps that cross at a small angle can meet far from both bodies. At 30 degrees
            // the sine is 0.5, and a reach of 11 becomes 22. Nearly parallel directions are
            // refused above, since the reach would grow without bound.
            reach /= sine;
        }

        const BODY* bodies[2];
        std::optional<std::vector<FACE*>> faces[2];
        std::vector<BODY*> swept;
        for (const int i : {0, 1}) {
            const Input& input = inputs_[i];
            bodies[i] = input.body;
            if (!input.direction) {
                // Only an unswept body needs this list, because a sweep is built from its named
                // faces alone.
                if (!input.faces.empty()) faces[i] = input.faces;
                continue;
            }
            BODY* profile = input.faces.empty() ? ops::copy(input.body) : ops::copy_faces(input.faces);
            // Starting one reach back and extruding by two covers both ways: with a reach of 11,
            // from -11 to +11 around the original place. The move is made on a copy, so the input
            // body stays put.
            ops::transform(profile, translate_transf(*input.direction * -reach));
            bodies[i] = swept.emplace_back(ops::extrude(profile, *input.direction * 2 * reach,
                                                        {.solid = false, .check_crossings = false}));
        }
        BODY* const section =
            ops::slice(bodies[0], bodies[1], {.tool_faces = faces[0], .blank_faces = faces[1]});
        // The swept sheets are only tools and go once the section exists. The result is published
        // last, so a failure up to here leaves it null.
        for (BODY* body : swept) kill_tree(body);
        intersection_ = section;
    });
}

}  // namespace VEK
