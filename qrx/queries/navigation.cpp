/*
 * Walks the kernel's topology from handle to handle. `follow` asks one link of the entity behind a
 * handle and wraps the answer in a new handle, and `first_of` builds on it for links that yield a
 * list. Longer routes are chained from these single steps, so a null handle met on the way is
 * passed along to the end. The last functions read vertex data and type names.
 */
#include "qrx/queries/navigation.h"

#include <algorithm>

#include "platform/vek/api/query.h"
#include "platform/vek/geometry/surface.h"
#include "platform/vek/model/walk.h"
#include "qrx/queries/detail/entityAccess.h"
#include "qrx/queries/predicates.h"
#include "qrx/session/conversions.h"

namespace qrx {

namespace {

// `link` may be a member function such as `&LUMP::body` or a free function such as `VEK::body_of`.
template <class Handle, class Link>
auto follow(const Handle& handle, Link link) {
    return xqrx::MakeCurrency(detail::ask(handle, link));
}

// The emptiness test comes before `front`, so an owner with nothing in the list, such as a body
// without wires, gives a null handle.
template <class Handle, class List>
auto first_of(const Handle& handle, List list) {
    return follow(handle, [list](auto* owner) {
        const auto entities = std::invoke(list, owner);
        return entities.empty() ? nullptr : entities.front();
    });
}

// Only the end is compared. A vertex that is not on the entity at all therefore gets the end, and
// on a closed edge, whose start and end are one vertex, that same vertex comes back.
template <class Handle>
QRxVERTEX other_vertex(const Handle& handle, const QRxVERTEX& vertex) {
    const QRxVERTEX end = get_end_vertex(handle);
    return vertex == end ? get_start_vertex(handle) : end;
}

}  // namespace

QRxBODY get_body(const QRxLUMP& lump) { return follow(lump, &LUMP::body); }
// Shell, face, loop and coedge each climb one level and leave the rest to the next overload, in
// the order coedge, loop, face, shell, lump, body.
QRxBODY get_body(const QRxSHELL& shell) { return get_body(get_lump(shell)); }
QRxBODY get_body(const QRxFACE& face) { return get_body(get_shell(face)); }
QRxBODY get_body(const QRxLOOP& loop) { return get_body(get_face(loop)); }
QRxBODY get_body(const QRxCOEDGE& coedge) { return get_body(get_loop(coedge)); }
// An edge or a vertex can border several faces, so there is no single chain of owners to climb,
// and `VEK::body_of` is asked instead.
QRxBODY get_body(const QRxEDGE& edge) { return follow(edge, VEK::body_of); }
QRxBODY get_body(const QRxVERTEX& vertex) { return follow(vertex, VEK::body_of); }
QRxLUMP get_lump(const QRxSHELL& shell) { return follow(shell, &SHELL::lump); }
QRxSHELL get_shell(const QRxFACE& face) { return follow(face, &FACE::shell); }
QRxFACE get_face(const QRxLOOP& loop) { return follow(loop, &LOOP::face); }
QRxFACE get_face(const QRxCOEDGE& coedge) { return follow(coedge, &COEDGE::face); }
QRxLOOP get_loop(const QRxCOEDGE& coedge) { return follow(coedge, &COEDGE::loop); }
QRxENTITY get_owner_ent(const QRxCOEDGE& coedge) { return follow(QRxENTITY(coedge), &ENTITY::owner); }
QRxENTITY get_owner_ent(const QRxATTRIB& attrib) { return follow(QRxENTITY(attrib), &ENTITY::owner); }

// `owner` starts as null and the outcome is not looked at, so a query that writes nothing gives a
// null handle.
QRxENTITY get_owner_entity(const QRxENTITY& entity) {
    ENTITY* owner = nullptr;
    KAPI_QUERY::get_owner(xqrx::GetPointer(entity), owner);
    return xqrx::MakeCurrency(owner);
}

QRxLUMP get_lump(const QRxBODY& body) { return first_of(body, &BODY::lumps); }
QRxWIRE get_wire(const QRxBODY& body) { return first_of(body, VEK::wires_of); }
QRxSHELL get_shell(const QRxLUMP& lump) { return first_of(lump, &LUMP::shells); }
QRxFACE get_face(const QRxSHELL& shell) { return first_of(shell, &SHELL::faces); }
QRxLOOP get_loop(const QRxFACE& face) { return first_of(face, &FACE::loops); }
QRxCOEDGE get_start_coedge(const QRxFACE& face) { return get_start_coedge(get_loop(face)); }
QRxCOEDGE get_start_coedge(const QRxLOOP& loop) { return follow(loop, &LOOP::start); }
// Chains face, first loop, start coedge and edge, so a face without loops ends in a null edge.
QRxEDGE get_start_edge(const QRxFACE& face) { return get_edge(get_start_coedge(face)); }
QRxCOEDGE get_coedge(const QRxEDGE& edge) { return follow(edge, &EDGE::coedge); }
QRxEDGE get_edge(const QRxVERTEX& vertex) { return follow(vertex, &VERTEX::edge); }
QRxCOEDGE legacy_get_coedge(QRxWIRE wire) { return follow(wire, &WIRE::coedge); }

QRxCURVE legacy_get_CURVE(QRxEDGE edge) { return follow(edge, &EDGE::geometry); }
QRxSURFACE legacy_get_SURFACE(QRxFACE face) { return follow(face, &FACE::geometry); }

QRxCOEDGE get_next_coedge(const QRxCOEDGE& coedge) { return follow(coedge, &COEDGE::next); }
QRxCOEDGE get_previous_coedge(const QRxCOEDGE& coedge) { return follow(coedge, &COEDGE::previous); }
QRxCOEDGE get_partner_coedge(const QRxCOEDGE& coedge) { return follow(coedge, &COEDGE::partner); }

// The start is tested first, so on a closed coedge, where both ends are the same vertex, the
// previous coedge is the answer. A vertex at neither end gives a null handle.
QRxCOEDGE get_adjacent_coedge(const QRxCOEDGE& coedge, const QRxVERTEX& vertex) {
    if (vertex == get_start_vertex(coedge)) return get_previous_coedge(coedge);
    return vertex == get_end_vertex(coedge) ? get_next_coedge(coedge) : QRxCOEDGE();
}

QRxEDGE get_edge(const QRxCOEDGE& coedge) { return follow(coedge, &COEDGE::edge); }

QRxVERTEX get_start_vertex(const QRxCOEDGE& coedge) { return follow(coedge, &COEDGE::start); }
QRxVERTEX get_end_vertex(const QRxCOEDGE& coedge) { return follow(coedge, &COEDGE::end); }
QRxVERTEX get_start_vertex(const QRxEDGE& edge) { return follow(edge, &EDGE::start); }
QRxVERTEX get_end_vertex(const QRxEDGE& edge) { return follow(edge, &EDGE::end); }
QRxVERTEX get_other_vertex(const QRxCOEDGE& coedge, const QRxVERTEX& vertex) {
    return other_vertex(coedge, vertex);
}
QRxVERTEX get_other_vertex(const QRxEDGE& edge, const QRxVERTEX& vertex) {
    return other_vertex(edge, vertex);
}

GqGePoint3d get_position(const QRxVERTEX& vertex) { return to_gqge(detail::ask(vertex, &VERTEX::coords)); }

double get_tolerance(const QRxVERTEX& vertex) {
    return std::max(detail::ask(vertex, &VERTEX::tolerance), VEK::resabs);
}

// The point is thrown away and only the success of the query counts. This tells a vertex without a
// point from one that lies at the origin, which `get_position` cannot do.
bool does_vertex_have_geometry(QRxVERTEX vertex) {
    VEK::position point;
    return KAPI_QUERY::get_point(detail::checked(vertex), point).ok();
}

// The tolerant kinds are tested first, so that they get their own names before the kernel's
// `type_name` is considered.
const char* get_type_name(const QRxENTITY& entity) {
    if (is_TEDGE(entity)) return "tedge";
    if (is_TVERTEX(entity)) return "tvertex";
    const ENTITY* named = xqrx::GetPointer(entity);
    // The comparison relies on the order of `EntityKind`: kinds up to `kVertex`, and attributes,
    // use the kernel's name. Kinds in between or beyond, and a null entity, are "unknown".
    const bool has_name =
        named && (named->kind() <= VEK::EntityKind::kVertex || named->kind() == VEK::EntityKind::kAttrib);
    return has_name ? named->type_name() : "unknown";
}

const wchar_t* get_debug_type_name(QRxcurve curve) {
    // Indexed by the numeric value of the curve's type, so the names must stay in the order of the
    // kernel's enumeration, and a type added there needs a name here.
    constexpr const wchar_t* kNames[] = {L"straight", L"ellipse", L"intcurve"};
    return curve.IsNULL() ? L"unknown" : kNames[static_cast<int>(xqrx::GetPointer(curve)->get_type())];
}

const wchar_t* get_debug_type_name(QRxsurface surface) {
    // The same rule of order holds here for the surface types.
    constexpr const wchar_t* kNames[] = {L"plane", L"cone", L"sphere", L"torus", L"spline"};
    return surface.IsNULL() ? L"unknown" : kNames[static_cast<int>(xqrx::GetPointer(surface)->get_type())];
}

}  // namespace qrx
