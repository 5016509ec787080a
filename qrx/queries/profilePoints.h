#pragma once

#include "platform/gqge/point3d.h"
#include "qrx/session/handles.h"

class GqGeLine3d;

// Points and directions that describe a profile: an edge, a coedge, a face, a wire body, or a body of one
// face.
namespace qrx {

/// The normal about which the first loop or wire runs anticlockwise; of any body with faces, its first
/// face's. False for an edge, and for a profile that is straight or not flat.
bool find_normal_to_profile(const QRxENTITY& profile, GqGeVector3d& normal);

/// The profile's first vertex.
bool find_point_on_profile(const QRxENTITY& profile, GqGePoint3d& point);
/// Of the starts, middles and ends of its edges, the farthest from `line`. False when that is on the line.
bool find_point_on_profile(const QRxENTITY& profile, const GqGeLine3d& line, GqGePoint3d& point);

/// The start (0), middle (1) or end (2) of a wire body's first coedge.
bool find_point_on_wirebody(const QRxBODY& body, GqGePoint3d& point, int which);
/// False unless `body` is an open wire.
bool find_wire_start_end(const QRxBODY& body, GqGePoint3d& start, GqGePoint3d& end);

/// Of a circular cylinder or a sphere; else 0.
double get_radius_of_cylindrical_face(const QRxFACE& face);
/// The size of the curvature at one end of the edge.
bool get_start_end_curvature(const QRxEDGE& edge, bool atStart, double& curvature);

}  // namespace qrx
