#pragma once

#include "platform/gqge/point3d.h"
#include "qrx/session/geometryHandles.h"

// Steps from one entity to the next. None fails: a null input or a missing link gives a null handle.
namespace qrx {

QRxBODY get_body(const QRxLUMP& lump);
QRxBODY get_body(const QRxSHELL& shell);
QRxBODY get_body(const QRxFACE& face);
QRxBODY get_body(const QRxLOOP& loop);
/// By way of its face, so null for the coedge of a wire.
QRxBODY get_body(const QRxCOEDGE& coedge);
QRxBODY get_body(const QRxEDGE& edge);
QRxBODY get_body(const QRxVERTEX& vertex);
QRxLUMP get_lump(const QRxSHELL& shell);
QRxSHELL get_shell(const QRxFACE& face);
QRxFACE get_face(const QRxLOOP& loop);
QRxFACE get_face(const QRxCOEDGE& coedge);
QRxLOOP get_loop(const QRxCOEDGE& coedge);
/// Its loop or its wire.
QRxENTITY get_owner_ent(const QRxCOEDGE& coedge);
QRxENTITY get_owner_ent(const QRxATTRIB& attrib);
/// The top-level owner; a free entity is its own.
QRxENTITY get_owner_entity(const QRxENTITY& entity);

// The first of each.
QRxLUMP get_lump(const QRxBODY& body);
QRxWIRE get_wire(const QRxBODY& body);
QRxSHELL get_shell(const QRxLUMP& lump);
QRxFACE get_face(const QRxSHELL& shell);
QRxLOOP get_loop(const QRxFACE& face);
QRxCOEDGE get_start_coedge(const QRxFACE& face);
QRxCOEDGE get_start_coedge(const QRxLOOP& loop);
QRxEDGE get_start_edge(const QRxFACE& face);
QRxCOEDGE get_coedge(const QRxEDGE& edge);
QRxEDGE get_edge(const QRxVERTEX& vertex);
QRxCOEDGE legacy_get_coedge(QRxWIRE wire);

QRxCURVE legacy_get_CURVE(QRxEDGE edge);
QRxSURFACE legacy_get_SURFACE(QRxFACE face);

/// At the open end of a wire, the coedge itself.
QRxCOEDGE get_next_coedge(const QRxCOEDGE& coedge);
QRxCOEDGE get_previous_coedge(const QRxCOEDGE& coedge);
/// The next coedge on the same edge; null for a lone one.
QRxCOEDGE get_partner_coedge(const QRxCOEDGE& coedge);
/// The coedge that meets `coedge` at `vertex`: the previous one at its start, else the next one at its end.
QRxCOEDGE get_adjacent_coedge(const QRxCOEDGE& coedge, const QRxVERTEX& vertex);
QRxEDGE get_edge(const QRxCOEDGE& coedge);

QRxVERTEX get_start_vertex(const QRxCOEDGE& coedge);
QRxVERTEX get_end_vertex(const QRxCOEDGE& coedge);
QRxVERTEX get_start_vertex(const QRxEDGE& edge);
QRxVERTEX get_end_vertex(const QRxEDGE& edge);
/// The start when `vertex` is the end, and the end in every other case.
QRxVERTEX get_other_vertex(const QRxCOEDGE& coedge, const QRxVERTEX& vertex);
QRxVERTEX get_other_vertex(const QRxEDGE& edge, const QRxVERTEX& vertex);

/// The origin for a vertex without a point.
GqGePoint3d get_position(const QRxVERTEX& vertex);
/// Never below the kernel's absolute tolerance.
double get_tolerance(const QRxVERTEX& vertex);
bool does_vertex_have_geometry(QRxVERTEX vertex);

/// "body" to "wire", "tedge" or "tvertex" for a tolerant one, an attribute's own name, or "unknown".
const char* get_type_name(const QRxENTITY& entity);
const wchar_t* get_debug_type_name(QRxcurve curve);
const wchar_t* get_debug_type_name(QRxsurface surface);

}  // namespace qrx
