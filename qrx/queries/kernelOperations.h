#pragma once

#include "platform/vek/math/outcome.h"
#include "platform/vek/math/vector.h"
#include "platform/vek/model/fwd.h"

// Small operations on raw kernel entities. What they make goes into the active partition.
namespace qrxVEK {

// The closest points and their distance, written only on success.
outcome distance_body_to_point(const BODY* body, const VEK::position& point, VEK::position& closest,
                               double& distance);
outcome distance_face_to_point(const FACE* face, const VEK::position& point, VEK::position& closest,
                               double& distance);
outcome distance_edge_to_point(const EDGE* edge, const VEK::position& point, VEK::position& closest,
                               double& distance);
outcome distance_vertex_to_point(const VERTEX* vertex, const VEK::position& point, VEK::position& closest,
                                 double& distance);
outcome distance_edge_to_edge(const EDGE* first, const EDGE* second, VEK::position& onFirst,
                              VEK::position& onSecond, double& distance);
outcome distance_edge_to_face(const EDGE* edge, const FACE* face, VEK::position& onEdge,
                              VEK::position& onFace, double& distance);
outcome distance_face_to_edge(const FACE* face, const EDGE* edge, VEK::position& onFace,
                              VEK::position& onEdge, double& distance);

/// A free copy, where its body's pending transform puts the edge.
outcome copy_edge_transformed(const EDGE* edge, EDGE*& copy);
/// Moves a free face into a new body.
outcome make_body_from_face(FACE* face, BODY*& body);
/// A body of one unbounded face; with `reversed` its normal is opposite to `normal`.
outcome make_planar_face(const VEK::position& point, const VEK::unit_vector& normal, bool reversed,
                         BODY*& body, FACE*& face);

/// A new body at `distance` from `wire`, towards tangent x `normal`; that may be null for the wire's own. A
/// `gap` of 0 closes corners by arcs, 1 by tangent lines, and any other by extending the curves.
outcome offset_planar_wire(const BODY* wire, double distance, const VEK::unit_vector* normal, BODY*& result,
                           int gap);

/// At most one flag is set: the edges are alike, `edge` is a part of `other`, or `other` is a part of it.
outcome intersect_Edge_Edge_Relation(const EDGE* edge, const ENTITY* other, bool& coincides, bool& liesWithin,
                                     bool& contains);

// These change nothing and work across partitions, so they need no copy of the wire even when asked `onCopy`.

/// Whether any edge of `wire` lies wholly on the boundary of `body`.
outcome is_wire_on_body(const BODY* wire, const BODY* body, bool onCopy, bool& on);
/// Whether any edge lies wholly on `face`, its boundary included.
outcome is_wire_on_face(const BODY* wire, const FACE* face, bool onCopy, bool& on);
/// Whether every edge lies on `face`, and none runs along its boundary.
outcome is_wire_on_surface_interior_to_face(const BODY* wire, const FACE* face, bool onCopy, bool& inside);

}  // namespace qrxVEK
