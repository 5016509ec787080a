#pragma once

#include "platform/gqge/point3d.h"
#include "platform/vek/model/fwd.h"
#include "qrx/session/handles.h"

namespace qrx {

/// The kernel's tolerances: between positions, of fitted geometry, and between directions.
double get_resabs();
double get_resfit();
double get_resnor();

/// The tolerance that the vertex needs to reach its edges. False for null.
bool get_vertex_tolerance(const QRxVERTEX& vertex, double& tol);
/// False unless the edge is tolerant and has a curve.
bool get_edge_tolerance(const QRxEDGE& edge, double& tol);
/// Between two faces, the gap to their surfaces; elsewhere, the gap between a spline's ends and the vertices.
double compute_tolerant_edge_tolerance(const EDGE* edge);

/// Whether `point` lies within the vertex's tolerance.
bool is_vertex_pos(const GqGePoint3d& point, const QRxVERTEX& vertex);
/// The edge's vertex at `point`, the start before the end; else null and false.
bool get_vertex_at(const QRxEDGE& edge, const GqGePoint3d& point, QRxVERTEX& vertex);

}  // namespace qrx
