/*
 * Answers questions about topology and its geometry, leaving the harder ones to the `ops`
 * functions. Those that return an outcome run inside `ask` or `brief_call`, check their entities
 * first, and assign their outputs once the answer is known. The predicates that return a bool have
 * no way to report a failure, so they fold it into their answer. The body predicates all compare
 * the same set of flags, which `makeup_of_body` gathers.
 */
#include "platform/vek/api/query.h"

#include <algorithm>

#include "platform/vek/geometry/surface.h"
#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/attrib.h"
#include "platform/vek/model/entityList.h"
#include "platform/vek/model/evaluate.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/circularProjection.h"
#include "platform/vek/ops/connectivity.h"
#include "platform/vek/ops/containment.h"
#include "platform/vek/ops/convexity.h"
#include "platform/vek/ops/faceRange.h"
#include "platform/vek/ops/loopClass.h"
#include "platform/vek/ops/measure/enclosedArea.h"
#include "platform/vek/ops/measure/massProperties.h"
#include "platform/vek/ops/measure/planarity.h"
#include "platform/vek/ops/tsplineData.h"

namespace VEK {

namespace {

// Calls `question` only after the entity has passed the check, so the lambdas handed in can
// dereference it without testing it again.
outcome ask(const ENTITY* entity, const std::function<void()>& question) {
    return brief_call([&] {
        require_alive(entity);
        question();
    });
}

/// Nothing for what is not a live body.
ops::Makeup makeup_of_body(const ENTITY* entity) {
    // The empty makeup fits none of the body predicates, as each needs at least one flag set. That
    // is how a null or dead entity comes out false in all of them.
    return entity_cast<BODY>(entity) && entity->alive() ? ops::makeup_of(entity) : ops::Makeup();
}

// Tries each listed class in turn and keeps the geometry of the one that matches. An entity of no
// listed class, such as a loop, leaves the result null.
template <class... Users>
ENTITY* geometry_of(ENTITY* entity) {
    ENTITY* geometry = nullptr;
    ((geometry = entity_cast<Users>(entity) ? static_cast<Users*>(entity)->geometry() : geometry), ...);
    return geometry;
}

}  // namespace

namespace KAPI_QUERY {

// Defines both overloads of one collector. The uses below must match those of the declaring macro
// in the header, or a declared function would have no definition.
#define VEK_DEFINE_COLLECTOR(name, Kind)                                   \
    outcome name(const ENTITY* entity, vek_array<Kind*>& found) {          \
        return ask(entity, [&] { found = collect<Kind>(entity); });        \
    }                                                                      \
    outcome name(const ENTITY* entity, ENTITY_LIST& found) {               \
        return ask(entity, [&] { found.add_all(collect<Kind>(entity)); }); \
    }

VEK_DEFINE_COLLECTOR(get_lumps, LUMP)
VEK_DEFINE_COLLECTOR(get_shells, SHELL)
VEK_DEFINE_COLLECTOR(get_wires, WIRE)
VEK_DEFINE_COLLECTOR(get_faces, FACE)
VEK_DEFINE_COLLECTOR(get_loops, LOOP)
VEK_DEFINE_COLLECTOR(get_coedges, COEDGE)
VEK_DEFINE_COLLECTOR(get_edges, EDGE)
VEK_DEFINE_COLLECTOR(get_vertices, VERTEX)

outcome get_owner(const ENTITY* entity, ENTITY*& owner) {
    return ask(entity, [&] { owner = top_owner(entity); });
}

outcome get_point(const VERTEX* vertex, position& point) {
    return ask(vertex, [&] {
        // A live vertex can still lack a point, so this comes before its coordinates are read.
        require(vertex->geometry(), error::kNotFound);
        point = vertex->coords();
    });
}

outcome param_range(const FACE* face, par_box& range) {
    return ask(face, [&] { range = ops::param_range_of(face); });
}

outcome is_loop_external(const LOOP* loop, bool& external) {
    return ask(loop, [&] { external = ops::classify(loop) != loop_class::kHole; });
}

outcome is_shell_external(const SHELL* shell, shell_type& type) {
    return ask(shell, [&] { type = ops::type_of(shell); });
}

outcome get_connected_faces(std::span<FACE* const> faces, vek_array<vek_array<FACE*>>& groups) {
    return brief_call([&] {
        // There is no single entity to give to `ask`, so every face is checked here before the
        // grouping starts. An empty span passes.
        std::ranges::for_each(faces, require_alive);
        groups = ops::connected_groups(faces);
    });
}

outcome get_nonmanifold_boundary(EDGE* edge, ENTITY_LIST& boundary, bool wire_edges, bool sheet_edges,
                                 bool in_walking_order) {
    return ask(edge, [&] {
        const ENTITY_LIST chain(ops::open_boundary(edge, {.of_wires = wire_edges, .of_sheets = sheet_edges}));
        // The chain is already in walking order. For the other order the edges of the whole body
        // are gone through and those in the chain picked out: a chain walked as c, a, b comes out
        // as a, b, c if the body lists them that way.
        if (in_walking_order) return boundary.add_all(chain);
        for (EDGE* candidate : edges_of(top_owner(edge)))
            if (chain.contains(candidate)) boundary.add(candidate);
    });
}

bool has_circular_projection(const curve& path, const position& point, const unit_vector& direction,
                             position& centre, double& radius) {
    const std::optional<ops::Circle> circle = ops::circular_projection(path, point, direction);
    if (!circle) return false;
    centre = circle->centre;
    radius = circle->radius;
    return true;
}

outcome get_convexity(const EDGE* edge, double t, point_convexity& convexity) {
    return ask(edge, [&] {
        const point_convexity found = ops::convexity_at(edge, t);
        // Checked on a local, so that an unknown convexity fails the call and leaves the caller's
        // value as it was.
        require(found != point_convexity::kUnknown);
        convexity = found;
    });
}

edge_convexity get_convexity(const EDGE* edge) {
    edge_convexity convexity = edge_convexity::kUnknown;
    // The outcome is dropped on purpose of the signature: a null or dead edge simply keeps the
    // `kUnknown` set above.
    ask(edge, [&] { convexity = ops::convexity_of(edge); });
    return convexity;
}

outcome is_nonmanifold(const VERTEX* vertex, bool& nonmanifold) {
    return ask(vertex, [&] { nonmanifold = !ops::is_manifold(vertex); });
}

bool is_solid_body(const ENTITY* entity) {
    // Comparing the whole makeup also requires the other flags to be unset, so a body with
    // material and one stray wire is mixed and not solid.
    return makeup_of_body(entity) == ops::Makeup{.material_faces = true};
}

bool is_closed_solid_body(const ENTITY* entity) {
    // The order matters: `encloses_material` is reached only for a live body that is known to be
    // solid.
    return is_solid_body(entity) && ops::encloses_material(entity);
}

bool is_sheet_body(const ENTITY* entity) {
    return makeup_of_body(entity) == ops::Makeup{.sheet_faces = true};
}

bool is_wire_body(const ENTITY* entity) { return makeup_of_body(entity) == ops::Makeup{.wires = true}; }

bool is_mixed_body(const ENTITY* entity) {
    const ops::Makeup makeup = makeup_of_body(entity);
    // Each flag adds 0 or 1. Material with a wire makes 2 and is mixed, while sheets alone make 1
    // and are not.
    return makeup.material_faces + makeup.sheet_faces + makeup.wires > 1;
}

}  // namespace KAPI_QUERY

// Until this has succeeded, `fans()` is empty and `is_manifold()` is false, so the outcome must be
// looked at before either is used. The vertex is held by pointer and has to live until this call.
outcome KAPI_ORDERED_FACES_ON_VERTEX::compute() {
    return ask(vertex_, [&] {
        fans_ = ops::fans_at(vertex_);
        manifold_ = ops::is_manifold(vertex_);
    });
}

namespace KAPI_LEGACY {

outcome get_all_entities(ENTITY* entity, ENTITY_LIST& entities, bool downward_only) {
    return ask(entity, [&] {
        // Gathered in a separate list, so that the loop does not also expand what the caller's
        // list held before.
        ENTITY_LIST found(entity_and_below(downward_only ? entity : top_owner(entity)));
        // The list grows during the walk, so the count is read afresh on each round and entries
        // are reached by index. Geometry and attributes added at the end get their turn too, which
        // brings in the attributes that they carry themselves.
        for (int i = 0; i < found.count(); ++i) {
            found.add(geometry_of<FACE, COEDGE, EDGE, VERTEX>(found[i]));
            found.add_all(found[i]->attribs());
        }
        entities.add_all(found);
    });
}

outcome classify_loop(const LOOP* loop, loop_class& classification) {
    return ask(loop, [&] { classification = ops::classify(loop); });
}

outcome is_manifold_body(const BODY* body, bool& manifold) {
    return ask(body, [&] { manifold = ops::is_manifold(body); });
}

bool is_tolerant_edge(const ENTITY* entity) {
    const EDGE* edge = entity_cast<EDGE>(entity);
    return edge && edge->tolerance() > 0;
}

outcome compute_edge_tolerance(const EDGE* edge, double& tolerance) {
    return ask(edge, [&] {
        // Starting from `resabs` sets the floor of the result, which is also the answer when no
        // face has a surface to measure against.
        double gap = resabs;
        for (const position& point : sample(edge))
            for (const FACE* face : faces_of(edge))
                if (face->equation())
                    gap = std::max(gap, distance(point, face->equation()->point_perp(point).point));
        // The largest gap over all samples and faces: with 0.01 to one surface and 0.03 to the
        // other, and `resabs` below both, the answer is 0.03.
        tolerance = gap;
    });
}

outcome compute_vertex_tolerance(const VERTEX* vertex, double& tolerance) {
    return ask(vertex, [&] {
        double gap = resabs;
        for (const EDGE* edge : vertex->edges()) {
            const interval range = edge->param_range();
            // Both ends are tested because a closed edge starts and ends at the same vertex, and
            // its curve may miss the vertex by a different amount at each end. The low parameter
            // belongs to the start and the high one to the end.
            for (const auto& [end, t] :
                 {std::pair(edge->start(), range.low()), std::pair(edge->end(), range.high())})
                if (end == vertex) gap = std::max(gap, distance(vertex->coords(), point_at(edge, t)));
        }
        tolerance = gap;
    });
}

outcome evaluate_edge_curvature(const EDGE* edge, double t, vector& curvature) {
    return ask(edge, [&] {
        // Curvature is read from the curve, so an edge without one gets an error of its own.
        require(edge->equation(), error::kEdgeWithoutCurve);
        curvature = curvature_at(edge, t);
    });
}

outcome edges_join_smoothly(const EDGE* first, bool at_first_start, const EDGE* second, bool at_second_start,
                            bool& smooth, bool& cusp) {
    return ask(first, [&] {
        // `ask` has checked only the first edge.
        require_alive(second);
        const ops::EdgeJoint joint = ops::joint_of(first, at_first_start, second, at_second_start);
        // Both flags come from one verdict, so they are never true together, and both are false
        // for any other kind of joint.
        smooth = joint == ops::EdgeJoint::kSmooth;
        cusp = joint == ops::EdgeJoint::kCusp;
    });
}

outcome smooth_edge_seq(EDGE* edge, ENTITY_LIST& edges) {
    return ask(edge, [&] { edges.add_all(ops::smooth_chain(edge)); });
}

outcome get_tangent_face_branches(const ENTITY_LIST& faces, vek_array<vek_array<FACE*>>& branches) {
    return brief_call([&] {
        std::vector<FACE*> checked;
        // An entity that is not a face casts to null and fails the check, so one wrong entry fails
        // the whole call before `branches` is touched.
        for (ENTITY* entity : faces) require_alive(checked.emplace_back(entity_cast<FACE>(entity)));
        branches = ops::tangent_branches(checked);
    });
}

bool find_normal_to_planar_coedge_chain(const COEDGE* first, unit_vector& normal, bool& closed) {
    ops::Planarity found;
    const outcome result = ask(first, [&] { found = ops::planarity_of(first->owner()); });
    // A straight chain is refused as well, since it lies in many planes and none of their normals
    // is its own.
    if (!result.ok() || found.kind != ops::Planarity::kPlanar) return false;
    normal = found.plane.normal;
    // A loop counts as closed without a test. Only a coedge outside any loop has its wire asked.
    closed = first->loop() || first->wire()->is_closed();
    return true;
}

outcome wire_area(const WIRE* wire, double& area) {
    return ask(wire, [&] { area = ops::enclosed_area(wire); });
}

outcome wire_centroid(const ENTITY* entity, double /*accuracy*/, position& centroid) {
    return ask(entity, [&] {
        const ops::Moments moments = ops::length_moments(entity);
        // Edges without any length, or no edges at all, have no centroid by length.
        require(moments.size > 0);
        centroid = moments.centre();
    });
}

}  // namespace KAPI_LEGACY

}  // namespace VEK

bool VEK::KAPI_QUERY::get_t_spline_data_from_face(const FACE* face, const par_box*, tspline::Surface* surface,
                                                  void*) {
    // The reference is held in a local until both tests have passed and is then moved into the
    // surface, so an early return gives it up and leaves `surface` unchanged.
    tspline::InstanceRef data = ops::t_spline_data_of(face);
    if (!data || !surface) return false;
    surface->instance = std::move(data);
    return true;
}
