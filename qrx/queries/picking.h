#pragma once

#include "platform/gqge/point3d.h"
#include "platform/obe/allocator.h"
#include "qrx/session/handles.h"

// The entities of a body that come within `tol` of a point, where the body's pending transform puts them. A
// search that finds none gives null. None changes the model or its history.
namespace qrx {

/// The first in the body's order.
QRxEDGE find_edge_at_point(const QRxBODY& body, const GqGePoint3d& point, double tol);
/// The one whose middle is nearest.
QRxEDGE find_edge_at_sample_point(const QRxBODY& body, const GqGePoint3d& point, double tol);

/// Appends them in the body's order.
void find_faces_at_point(const QRxBODY& body, const GqGePoint3d& point, ObeVector<QRxFACE>& faces,
                         bool firstOnly, double tol);
QRxFACE find_face_at_point(const QRxBODY& body, const GqGePoint3d& point, double tol);
/// The nearest of those that hold the foot of the perpendicular from the point, away from their boundary.
QRxFACE find_face_at_sample_point(const QRxBODY& body, const GqGePoint3d& point, double tol);

/// The last in the body's order.
QRxVERTEX find_vertex_at_point(const QRxBODY& body, const GqGePoint3d& point, double tol);
/// The nearest, however far.
QRxVERTEX find_vertex(const QRxBODY& body, const GqGePoint3d& point);

}  // namespace qrx
