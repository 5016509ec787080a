#pragma once

#include "platform/gqge/point3d.h"
#include "platform/obe/allocator.h"
#include "qrx/session/handles.h"

// What is straight counts as planar, and is given one of its planes, unless said otherwise.
namespace qrx {

/// Writes the plane whenever there are edges; the normal is zero for twisted ones.
bool all_edges_planar(ObeVector<QRxEDGE>& edges, GqGePoint3d& point, GqGeVector3d& normal);

/// Whether some loop or wire that uses the edge is planar. The plane is zero where none is.
bool is_planar_edge(const QRxEDGE& edge);
bool is_planar_edge(const QRxEDGE& edge, GqGePoint3d& point, GqGeVector3d& normal);

/// Of a wire, or of the first wire of a wire body, which runs anticlockwise about the normal.
bool is_planar_wire(const QRxWIRE& wire);
bool is_planar_wire(const QRxBODY& body);
bool is_planar_wire(const QRxBODY& body, GqGePoint3d& point, GqGeVector3d& normal);
/// As `all_edges_planar` for the first wire of a wire body, but false for a straight one.
bool is_planar_wire_SDK(QRxBODY body, GqGePoint3d& point, GqGeVector3d& normal);

}  // namespace qrx
