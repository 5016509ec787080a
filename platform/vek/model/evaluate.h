#pragma once

#include <vector>

#include "platform/vek/math/vector.h"
#include "platform/vek/model/fwd.h"

// The geometry of edges, coedges and faces in their own senses and parameters, and in their body's own space.
// An edge without a curve is at its start vertex, and has zero tangents.
namespace VEK {

position point_at(const EDGE* edge, double t);
position point_at(const COEDGE* coedge, double t);
/// At an end of the range, the tangent of the part that belongs to the edge.
unit_vector tangent_at(const EDGE* edge, double t);
unit_vector tangent_at(const COEDGE* coedge, double t);
vector curvature_at(const EDGE* edge, double t);

/// The direction in which the edge leaves its start, or its end.
unit_vector leaving_direction(const EDGE* edge, bool at_start);

/// The parameter of the edge's nearest point.
double nearest_param(const EDGE* edge, const position& point);

/// Points from start to end, dense enough to show every arc.
std::vector<position> sample(const EDGE* edge);
std::vector<position> sample(const COEDGE* coedge);

/// The face's normal at the point of its surface nearest to `point`; zero without a surface.
unit_vector normal_at(const FACE* face, const position& point);

}  // namespace VEK
