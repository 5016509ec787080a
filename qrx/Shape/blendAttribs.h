#pragma once

#include "platform/vek/model/fwd.h"

// The attributes with which the older blend interface describes blends. The entity's partition must be
// active.
namespace qrxVEK {

bool is_const_round_blend(const ENTITY* entity);
bool is_const_chamfer_blend(const ENTITY* entity);
bool is_const_g2_blend(const ENTITY* entity);
bool is_var_blend(const ENTITY* entity);
bool has_face_face_blend(const ENTITY* entity);

/// Each value is 0 for an edge without such a blend.
double get_const_round_radius(const EDGE* edge);
void get_const_chamfer_distances(const EDGE* edge, double& distance1, double& distance2);
void get_variable_radius_end_radii(const EDGE* edge, double& startRadius, double& endRadius);

void set_blend_setback(EDGE* edge, bool atStart, double setback);
/// Removes only the oldest.
void remove_blend_attrib(ENTITY* entity);

/// Whether the coedge belongs to a slice, and the face that it lies in.
bool get_face_from_intcoed_attrib(const COEDGE* coedge, FACE*& face);

}  // namespace qrxVEK
