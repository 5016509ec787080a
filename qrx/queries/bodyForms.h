#pragma once

#include "platform/obe/ref.h"
#include "qrx/session/handles.h"

class QRxPartition;
class QRxSynchronizedDualCurrency;

namespace qrx {

/// The body of a shell, face, loop, coedge, edge or vertex, or a body itself; null for anything else.
QRxBODY get_body(const QRxENTITY& entity);
/// The same for a face, edge, vertex or body; a passive handle is activated.
QRxBODY body_from_dual_entity(const QRxSynchronizedDualCurrency& handle);

// Copies in `partition` whose geometry is B-splines, as exchange formats want it. They carry the transient
// tags of the body as exchange ids, and are null when the answer is false.

/// Swept and offset surfaces are fitted within `separation`; with `allSplines` the rest is converted too,
/// exactly.
bool get_approx_body(const QRxBODY& body, QRxBODY& approx, double separation, bool allSplines,
                     ObeRef<QRxPartition> partition);
/// With B-splines throughout.
bool get_spline_body(const QRxBODY& body, QRxBODY* spline, ObeRef<QRxPartition> partition);
/// A body of the one face: B-splines throughout, or with `approximate` as `get_approx_body` makes it.
bool get_spline_body(const QRxFACE& face, QRxBODY* spline, bool approximate, bool allSplines,
                     ObeRef<QRxPartition> partition);

/// True unless the shell is a sheet, that is, has faces and all of them without material.
bool is_ClosedShell(const QRxSHELL& shell);
/// It has wires and no faces.
bool is_WireShell(const QRxSHELL& shell);
/// A wire, a part of one, or a shell or body of nothing else.
bool is_WireEntity(const QRxENTITY& entity);
bool is_WireEdge(const QRxEDGE& edge);
/// By its first edge.
bool is_WireVertex(const QRxVERTEX& vertex);

/// Whether the face's normal opposes (d/du) x (d/dv).
bool is_face_param_reversed(const QRxFACE& face);
/// Whether the edge's curve is a spline that runs against its B-spline.
bool is_reversed_form_intcurve_geometry(const QRxEDGE& edge);

}  // namespace qrx
