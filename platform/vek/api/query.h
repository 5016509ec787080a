#pragma once

#include <span>

#include "platform/vek/math/array.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/math/param.h"
#include "platform/vek/model/classification.h"

namespace tspline {
struct Surface;
}

namespace VEK {

/// Questions about topology and its geometry, which leave no record. Points and directions are in the body's
/// own space. Each fails for a null or dead entity, and then leaves its outputs alone.
namespace KAPI_QUERY {

/// The entities of one kind below or above `entity`, or itself, each once and in the order of the graph.
/// An array is replaced, and a list is added to.
#define VEK_DECLARE_COLLECTOR(name, Kind)                        \
    outcome name(const ENTITY* entity, vek_array<Kind*>& found); \
    outcome name(const ENTITY* entity, ENTITY_LIST& found);

VEK_DECLARE_COLLECTOR(get_lumps, LUMP)
VEK_DECLARE_COLLECTOR(get_shells, SHELL)
VEK_DECLARE_COLLECTOR(get_wires, WIRE)
VEK_DECLARE_COLLECTOR(get_faces, FACE)
VEK_DECLARE_COLLECTOR(get_loops, LOOP)
VEK_DECLARE_COLLECTOR(get_coedges, COEDGE)
VEK_DECLARE_COLLECTOR(get_edges, EDGE)
VEK_DECLARE_COLLECTOR(get_vertices, VERTEX)

#undef VEK_DECLARE_COLLECTOR

/// The top-level owner; a free entity is its own.
outcome get_owner(const ENTITY* entity, ENTITY*& owner);
/// Fails for a vertex without a point.
outcome get_point(const VERTEX* vertex, position& point);

/// The part of its surface's parameter plane that holds the face. It may cross the period.
outcome param_range(const FACE* face, par_box& range);

/// True for every loop but a hole.
outcome is_loop_external(const LOOP* loop, bool& external);
outcome is_shell_external(const SHELL* shell, shell_type& type);

/// Splits `faces` into the groups that are joined across edges.
outcome get_connected_faces(std::span<FACE* const> faces, vek_array<vek_array<FACE*>>& groups);

/// Adds the chain of open edges that `edge` belongs to, itself first; nothing when it is not open. The edges
/// of wires, and the edges of a single face, count as open when asked for. Unless `in_walking_order`, the
/// edges come in the order of their body.
outcome get_nonmanifold_boundary(EDGE* edge, ENTITY_LIST& boundary, bool wire_edges, bool sheet_edges,
                                 bool in_walking_order);

/// Whether the curve, projected along `direction` into the plane through `point`, lies on a circle.
bool has_circular_projection(const curve& path, const position& point, const unit_vector& direction,
                             position& centre, double& radius);

/// At the edge parameter `t`. Fails unless the edge has a curve and just two faces.
outcome get_convexity(const EDGE* edge, double t, point_convexity& convexity);
edge_convexity get_convexity(const EDGE* edge);

outcome is_nonmanifold(const VERTEX* vertex, bool& nonmanifold);

// False for anything but a live body.

/// It has faces with material, and neither sheets nor wires. It need not be closed.
bool is_solid_body(const ENTITY* entity);
bool is_closed_solid_body(const ENTITY* entity);
bool is_sheet_body(const ENTITY* entity);
bool is_wire_body(const ENTITY* entity);
/// It has more than one of material, sheets and wires.
bool is_mixed_body(const ENTITY* entity);

/// The free-form surface whose patches make the face: `surface` takes a new reference to the instance that
/// the face carries. False, leaving `surface` alone, for a face without T-spline data. `box` and `faceMap`
/// are not used.
bool get_t_spline_data_from_face(const FACE* face, const par_box* box, tspline::Surface* surface,
                                 void* faceMap);

}  // namespace KAPI_QUERY

/// The fans of faces round a vertex.
class KAPI_ORDERED_FACES_ON_VERTEX {
public:
    explicit KAPI_ORDERED_FACES_ON_VERTEX(const VERTEX* vertex) : vertex_(vertex) {}

    outcome compute();

    const vek_array<face_fan>& fans() const { return fans_; }
    bool is_manifold() const { return manifold_; }

private:
    const VERTEX* vertex_;
    vek_array<face_fan> fans_;
    bool manifold_ = false;
};

namespace KAPI_LEGACY {

/// Adds the topology of the entity's top-level owner, or with `downward_only` just what lies at and below the
/// entity, together with its geometry and attributes.
outcome get_all_entities(ENTITY* entity, ENTITY_LIST& entities, bool downward_only);

outcome classify_loop(const LOOP* loop, loop_class& classification);
outcome is_manifold_body(const BODY* body, bool& manifold);
bool is_tolerant_edge(const ENTITY* entity);

/// The largest gap between the edge and the surfaces of its faces; at least `resabs`.
outcome compute_edge_tolerance(const EDGE* edge, double& tolerance);
/// The largest gap between the vertex and the ends of its edges' curves; at least `resabs`.
outcome compute_vertex_tolerance(const VERTEX* vertex, double& tolerance);

outcome evaluate_edge_curvature(const EDGE* edge, double t, vector& curvature);

/// Whether two edges, at the given ends, continue one another or leave in the same direction.
outcome edges_join_smoothly(const EDGE* first, bool at_first_start, const EDGE* second, bool at_second_start,
                            bool& smooth, bool& cusp);
/// Adds, in order, the unbranched chain that continues `edge` smoothly both ways, `edge` included.
outcome smooth_edge_seq(EDGE* edge, ENTITY_LIST& edges);
/// Paths of faces that meet tangentially. A branch may start at a face of an earlier one.
outcome get_tangent_face_branches(const ENTITY_LIST& faces, vek_array<vek_array<FACE*>>& branches);

/// The normal about which the chain through `first` runs anticlockwise. False for a straight or twisted one.
bool find_normal_to_planar_coedge_chain(const COEDGE* first, unit_vector& normal, bool& closed);

/// The area that a closed, flat wire encloses, with its body's pending transform.
outcome wire_area(const WIRE* wire, double& area);
/// The centroid of the entity's edges by length, with its body's pending transform. It is computed to working
/// precision, which meets any `accuracy`.
outcome wire_centroid(const ENTITY* entity, double accuracy, position& centroid);

}  // namespace KAPI_LEGACY
}  // namespace VEK

namespace KAPI_LEGACY = VEK::KAPI_LEGACY;
namespace KAPI_QUERY = VEK::KAPI_QUERY;
using VEK::KAPI_ORDERED_FACES_ON_VERTEX;
