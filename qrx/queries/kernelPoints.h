#pragma once

#include "platform/vek/math/transf.h"
#include "platform/vek/model/fwd.h"

// Points and directions of raw kernel entities. A parameter runs in the sense of its edge or coedge. A null
// entity gives the origin or the zero vector; an edge without a curve is at its start and has no direction.
namespace qrxVEK {

/// Each is mapped by `transform` where one is given.
VEK::position edge_start_position(const EDGE* edge, const VEK::transf* transform = nullptr);
VEK::position edge_end_position(const EDGE* edge, const VEK::transf* transform = nullptr);
VEK::position edge_mid_position(const EDGE* edge, const VEK::transf* transform = nullptr);
/// Exactly at an end of the range, the vertex's position rather than the curve's.
VEK::position edge_param_position(const EDGE* edge, double t, const VEK::transf* transform = nullptr);

VEK::unit_vector edge_param_direction(const EDGE* edge, double t);
VEK::unit_vector edge_start_direction(const EDGE* edge);
VEK::unit_vector edge_mid_direction(const EDGE* edge);
VEK::unit_vector edge_end_direction(const EDGE* edge);

VEK::position coedge_param_position(const COEDGE* coedge, double t);
VEK::position coedge_mid_position(const COEDGE* coedge);

VEK::unit_vector coedge_param_direction(const COEDGE* coedge, double t);
VEK::unit_vector coedge_start_direction(const COEDGE* coedge);
VEK::unit_vector coedge_mid_direction(const COEDGE* coedge);
VEK::unit_vector coedge_end_direction(const COEDGE* coedge);

VEK::position get_vertex_position(const VERTEX* vertex);

/// The face's outward normal at the point of its surface nearest to `point`.
VEK::unit_vector face_normal(const FACE* face, const VEK::position& point);

LUMP* get_first_lump(const BODY* body);
WIRE* get_first_wire(const ENTITY* entity);

/// The start of a wire body's first coedge and the end of its last. False for any other body.
bool wire_end_positions(const BODY* body, VEK::position& start, VEK::position& end);

}  // namespace qrxVEK
