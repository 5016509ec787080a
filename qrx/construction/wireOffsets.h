#pragma once

#include "platform/gqge/point3d.h"
#include "platform/hux/result.h"
#include "platform/obe/allocator.h"
#include "qrx/session/handles.h"

// Offsets of a plane wire body in its own plane, into a new body of its partition. As the kernel counts it, a
// positive distance goes towards tangent x normal. Gaps at corners are closed by arcs for a `gapKind` of 0,
// by tangent lines for 1, and otherwise by extending the curves.
namespace qrx {

/// A positive distance goes inwards, or with `flip` outwards, whichever way the wire runs. `pick` is at a
/// vertex.
HuxResult offset_closed_planar_wire(const QRxBODY& wire, GqGePoint3d pick, GqGeVector3d normal,
                                    double distance, bool flip, ObeVector<GqGePoint3d>& unused, QRxBODY& out);

HuxResult offset_open_planar_wire(const QRxBODY& wire, GqGeVector3d normal, double distance, QRxBODY& out);

/// A positive distance makes the enclosed area grow, or without `positiveGrows` shrink.
HuxResult offset_closed_section_wire(const QRxBODY& wire, GqGeVector3d normal, double distance,
                                     ObeVector<GqGePoint3d>& unused, QRxBODY& out, int gapKind,
                                     bool positiveGrows);

/// The closed wire round the band between an open wire, which starts at `start`, and its offset, whose
/// vertices are appended to `offsetPoints`. It is success with a null `band` where the wire or its offset has
/// no such start.
HuxResult offset_wire(const QRxBODY& wire, GqGePoint3d start, GqGeVector3d normal, double distance,
                      ObeVector<GqGePoint3d>& offsetPoints, QRxBODY& band, bool externalCurves);

/// The kernel's offset as it is; it refuses a `gapKind` above 2.
HuxResult kapi_offset_planar_wire_func(const QRxBODY& wire, GqGeVector3d normal, double distance, int gapKind,
                                       QRxBODY& out);

/// A wire body, in the active partition, of the loops of flat faces; a positive distance goes away from the
/// faces.
HuxResult offset_face_boundaries(const ObeVector<QRxFACE>& faces, double distance, QRxBODY& out);

/// Appends the coedges of the body's first wire as they follow each other, from the one before its first.
void wire_to_chain(const QRxBODY& wire, ObeVector<QRxCOEDGE>& chain);

}  // namespace qrx
