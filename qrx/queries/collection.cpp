/*
 * Gathers the parts and neighbours of an entity, in the kernel's order or in order around an edge,
 * a vertex or a wire. The queries for one kind of topology go through `collect`, and `listed`
 * turns them into functions that return a list. The ordered walks start from such lists and then
 * step from coedge to coedge. Results are mostly appended to the caller's list, so a list that is
 * used again keeps its earlier entries.
 */
#include "qrx/queries/collection.h"

#include <algorithm>
#include <ranges>

#include "platform/vek/api/query.h"
#include "platform/vek/model/attrib.h"
#include "platform/vek/model/entityList.h"
#include "qrx/queries/detail/entityAccess.h"
#include "qrx/queries/navigation.h"
#include "qrx/queries/predicates.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/handleLists.h"
#include "qrx/session/handleSet.h"
#include "qrx/session/modelerVersion.h"

namespace qrx {

namespace {

// From this version on, `get_ordered_coedges_from_wire` looks for a start at the given vertex;
// below it, or with no version set, it starts at the wire's first coedge.
constexpr QRxModelerVersion kWireWalkFromVertexVersion(12);

// The kernel fills a local array, so a query that fails leaves `out` as it was.
template <class Handle>
void collect(outcome (*query)(const ENTITY*, VEK::vek_array<typename Handle::kernel_type*>&),
             const QRxENTITY& entity, ObeVector<Handle>& out) {
    VEK::vek_array<typename Handle::kernel_type*> found;
    if (query(xqrx::GetPointer(entity), found).ok()) xqrx::AppendCurrencies(out, found);
}

template <class Handle>
ObeVector<Handle> listed(void (*get_all)(const QRxENTITY&, ObeVector<Handle>&), const QRxENTITY& entity) {
    ObeVector<Handle> handles;
    get_all(entity, handles);
    return handles;
}

bool ends_at(const QRxCOEDGE& coedge, const QRxVERTEX& vertex) {
    return get_start_vertex(coedge) == vertex || get_end_vertex(coedge) == vertex;
}

VertexFaceListType list_type_of(VEK::fan_kind kind) {
    if (kind == VEK::fan_kind::kClosed) return VertexFaceListType::kClosed;
    return kind == VEK::fan_kind::kOpen ? VertexFaceListType::kOpen : VertexFaceListType::kBranching;
}

// True in a loop of one closed edge, such as the rim of a disc, where the next coedge is the
// coedge itself.
bool is_alone_in_loop(const QRxCOEDGE& coedge) { return get_next_coedge(coedge) == coedge; }

}  // namespace

void get_all_lumps(const QRxENTITY& entity, ObeVector<QRxLUMP>& lumps) {
    collect(KAPI_QUERY::get_lumps, entity, lumps);
}

void get_all_shells(const QRxENTITY& entity, ObeVector<QRxSHELL>& shells) {
    collect(KAPI_QUERY::get_shells, entity, shells);
}

void get_all_faces(const QRxENTITY& entity, ObeVector<QRxFACE>& faces) {
    collect(KAPI_QUERY::get_faces, entity, faces);
}

void get_all_loops(const QRxENTITY& entity, ObeVector<QRxLOOP>& loops) {
    collect(KAPI_QUERY::get_loops, entity, loops);
}

void get_all_coedges(const QRxENTITY& entity, ObeVector<QRxCOEDGE>& coedges) {
    collect(KAPI_QUERY::get_coedges, entity, coedges);
}

void get_all_edges(const QRxENTITY& entity, ObeVector<QRxEDGE>& edges) {
    collect(KAPI_QUERY::get_edges, entity, edges);
}

void get_all_vertices(const QRxENTITY& entity, ObeVector<QRxVERTEX>& vertices) {
    collect(KAPI_QUERY::get_vertices, entity, vertices);
}

void get_all_wires(const QRxENTITY& entity, ObeVector<QRxWIRE>& wires) {
    collect(KAPI_QUERY::get_wires, entity, wires);
}

ObeVector<QRxFACE> faces_of(const QRxENTITY& entity) { return listed(get_all_faces, entity); }
ObeVector<QRxCOEDGE> coedges_of(const QRxENTITY& entity) { return listed(get_all_coedges, entity); }
ObeVector<QRxEDGE> edges_of(const QRxENTITY& entity) { return listed(get_all_edges, entity); }
ObeVector<QRxVERTEX> vertices_of(const QRxENTITY& entity) { return listed(get_all_vertices, entity); }

// Goes face by face, without looking for repeats; a face that has no surface is passed over.
void get_all_surfaces(const QRxENTITY& entity, ObeVector<QRxSURFACE>& surfaces) {
    for (const QRxFACE& face : faces_of(entity))
        if (const QRxSURFACE surface = legacy_get_SURFACE(face); surface.IsNotNULL())
            surfaces.push_back(surface);
}

void get_all_convex_edges(const QRxENTITY& entity, ObeVector<QRxEDGE>& edges) {
    std::ranges::copy_if(edges_of(entity), std::back_inserter(edges),
                         [](const QRxEDGE& edge) { return is_edge_convex(edge, /*smoothToo=*/false); });
}

void get_all_concave_edges(const QRxENTITY& entity, ObeVector<QRxEDGE>& edges) {
    std::ranges::copy_if(edges_of(entity), std::back_inserter(edges), is_edge_concave);
}

void get_all_attribs(QRxENTITY entity, ObeVector<QRxATTRIB>& attribs) {
    xqrx::AppendCurrencies(attribs, detail::ask(entity, &ENTITY::attribs));
}

void get_all_entities(const QRxENTITY& entity, ObeVector<QRxENTITY>& entities) {
    ENTITY_LIST found;
    if (get_all_entities_list(xqrx::GetPointer(entity), found, /*downwardOnly=*/false))
        xqrx::AppendCurrencies(entities, found);
}

bool get_all_entities_list(ENTITY* entity, ENTITY_LIST& entities, bool downwardOnly) {
    // Null counts as success with nothing found, and leaves before a partition is sought for it.
    if (!entity) return true;
    const QRxSetActivePartition scope(entity);
    return KAPI_LEGACY::get_all_entities(entity, entities, downwardOnly).ok();
}

void get_edges_from_vertex(const QRxVERTEX& vertex, ObeVector<QRxEDGE>& edges) {
    get_all_edges(vertex, edges);
}

// A neighbour is appended once for each edge it shares, so one that meets the face along two edges
// appears twice. The face itself is left out, so a seam adds nothing.
void get_all_adjacent_faces(const QRxFACE& face, ObeVector<QRxFACE>& neighbours) {
    for (const QRxEDGE& edge : edges_of(face))
        for (const QRxCOEDGE& coedge : coedges_of(edge))
            if (const QRxFACE other = get_face(coedge); other.IsNotNULL() && other != face)
                neighbours.push_back(other);
}

QRxFACE get_adjacent_face(const QRxEDGE& edge, const QRxFACE& face) {
    ObeVector<QRxFACE> faces;
    get_ordered_faces_on_edge(edge, faces);
    // The other face is clear only when there are exactly two. On a seam both entries are the
    // face, which is then its own neighbour.
    if (faces.size() != 2) return {};
    if (faces[0] == face) return faces[1];
    return faces[1] == face ? faces[0] : QRxFACE();
}

// Looks at the edge's own coedge and its partner only; where three faces meet, the third goes
// unreported.
void get_manifold_adjacent_faces(const QRxEDGE& edge, QRxFACE& first, QRxFACE& second) {
    first = get_face(get_coedge(edge));
    second = get_face(get_partner_coedge(get_coedge(edge)));
}

// Adds one entry for each edge of the face, without the filtering of `get_all_adjacent_faces`: on
// a seam the face itself is entered.
void get_manifold_adjacent_faces(const QRxFACE& face, ObeVector<QRxFACE>& neighbours) {
    for (const QRxEDGE& edge : edges_of(face)) {
        QRxFACE first, second;
        get_manifold_adjacent_faces(edge, first, second);
        neighbours.push_back(first == face ? second : first);
    }
}

// True for an edge of a wire, which adds no faces, and for an edge with exactly two coedges. With
// any other number the faces are still appended, but the answer is false.
bool get_ordered_faces_on_edge(const QRxEDGE& edge, ObeVector<QRxFACE>& faces) {
    const QRxCOEDGE first = get_coedge(edge);
    if (first.IsNULL()) return false;
    if (is_WIRE(xqrx::GetPointer(get_owner_ent(first)))) return true;

    ObeVector<QRxCOEDGE> ring = coedges_of(edge);
    const bool has_two = ring.size() == 2;
    // The sense of the edge's own coedge settles which of two faces comes first. With more than
    // two the kernel's order stands.
    if (has_two && is_ReverseCoedge(first)) std::swap(ring[0], ring[1]);
    for (const QRxCOEDGE& coedge : ring)
        if (get_loop(coedge).IsNotNULL()) faces.push_back(get_face(coedge));
    return has_two;
}

// The faces of all fans go into one list, and `fanSizes` tells where to cut it: sizes 3 and 2 mean
// that the first three faces form one fan and the next two another. False comes with filled lists
// when the vertex is not manifold, but with untouched outputs when the kernel fails.
bool get_ordered_faces_on_vertex(const QRxVERTEX& vertex, ObeVector<QRxFACE>& faces, std::size_t& fanCount,
                                 std::vector<VertexFaceListType>& fanTypes,
                                 std::vector<std::size_t>& fanSizes) {
    KAPI_ORDERED_FACES_ON_VERTEX ordered(detail::checked(vertex));
    if (!ordered.compute().ok()) return false;
    fanCount = ordered.fans().size();
    for (const VEK::face_fan& fan : ordered.fans()) {
        fanTypes.push_back(list_type_of(fan.kind));
        fanSizes.push_back(fan.faces.size());
        xqrx::AppendCurrencies(faces, std::views::reverse(fan.faces));
    }
    return ordered.is_manifold();
}

bool get_ordered_faces_on_vertex_r9(const QRxVERTEX& vertex, ObeVector<QRxFACE>& faces) {
    // The way out where no walk is possible or needed: the faces in the kernel's order, with the
    // given answer.
    const auto unordered = [&](bool answer) {
        get_all_faces(vertex, faces);
        return answer;
    };
    bool nonmanifold = false;
    KAPI_QUERY::is_nonmanifold(detail::checked(vertex), nonmanifold);
    const ObeVector<QRxEDGE> edges = edges_of(vertex);
    const auto has_two_coedges = [](const QRxEDGE& edge) { return coedges_of(edge).size() == 2; };
    // The walk crosses an edge by going to the partner, which leads to one definite face only if
    // each edge has two coedges.
    if (nonmanifold || edges.empty() || !std::ranges::all_of(edges, has_two_coedges)) return unordered(false);

    QRxCOEDGE start = get_coedge(edges.front());
    // From a coedge that is alone in its loop, the next one is itself, so the walk could not turn
    // the corner. It starts beyond the partner instead; if the partner is alone too, there are at
    // most two faces and no order to find.
    if (is_alone_in_loop(start)) {
        if (is_alone_in_loop(get_partner_coedge(start))) return unordered(true);
        start = get_next_coedge(get_partner_coedge(start));
    }
    // Of the two coedges of an edge, take the one that runs into the vertex, so that the next
    // coedge in its loop leaves from there.
    if (get_end_vertex(start) != vertex) start = get_partner_coedge(start);

    // The walk crosses corners and edges in turn.
    bool across_corner = get_end_vertex(start) == vertex;
    QRxCOEDGE current = start;
    // At the corner of a cube the walk visits six coedges, two in each of three faces: in along
    // one edge, out along the next, over to its partner, and so on back to the start. Each face is
    // met twice, hence the search before it is added. That search also sees faces the caller
    // already had in the list.
    do {
        const QRxFACE face = get_face(current);
        if (face.IsNotNULL() && std::ranges::find(faces, face) == faces.end()) faces.push_back(face);
        current = across_corner ? get_next_coedge(current) : get_partner_coedge(current);
        across_corner = !across_corner;
    } while (current.IsNotNULL() && current != start);
    return true;
}

void get_ordered_coedges_from_wire(const QRxWIRE& wire, const QRxVERTEX& vertex,
                                   ObeVector<QRxCOEDGE>& coedges) {
    const QRxSetActivePartition scope(wire);
    const ObeVector<QRxCOEDGE> all = coedges_of(wire);
    if (all.empty()) return;

    // For a chain a, b, c and the vertex at its far end, the search finds c. As c does not start
    // at the vertex, the walk goes backwards and gives c, b, a. A vertex on no coedge leaves the
    // first one as the start.
    QRxCOEDGE start = all.front();
    if (QRxSetModelerVersionBase::IsModelerVersionSet() &&
        QRxSetModelerVersionBase::ModelerVersion() >= kWireWalkFromVertexVersion) {
        const auto found = std::ranges::find_if(all, [&](const QRxCOEDGE& c) { return ends_at(c, vertex); });
        if (found != all.end()) start = *found;
    }

    // A wire that branches, or whose coedges disagree in direction, may lead back to any coedge.
    const auto step = get_start_vertex(start) == vertex ? get_next_coedge : get_previous_coedge;
    // Insertion fails on a coedge met before, which ends the walk on a closed wire as well.
    QRxHandleSet<QRxCOEDGE> walked;
    for (QRxCOEDGE current = start; current.IsNotNULL() && walked.insert(current).second;
         current = step(current))
        coedges.push_back(current);
}

// No faces at all counts as failure. `groups` is replaced, not added to, and only once the query
// has succeeded.
bool get_connected_faces(const ObeVector<QRxFACE>& faces, std::vector<ObeVector<QRxFACE>>& groups) {
    VEK::vek_array<VEK::vek_array<FACE*>> found;
    if (faces.empty() || !KAPI_QUERY::get_connected_faces(xqrx::GetPointers(faces), found).ok()) return false;
    groups.clear();
    for (const VEK::vek_array<FACE*>& group : found) xqrx::AppendCurrencies(groups.emplace_back(), group);
    return true;
}

LoopType get_loop_type(const QRxLOOP& loop) {
    const QRxSetActivePartition scope(loop);
    VEK::loop_class kind = VEK::loop_class::kUnknown;
    if (!KAPI_LEGACY::classify_loop(detail::checked(loop), kind).ok() || kind == VEK::loop_class::kUnknown)
        return LoopType::kUnknown;
    // Relies on both enumerations listing the kinds in the same order, with `LoopType` one higher.
    // The unknown kind does not follow this shift and is answered above; a value inserted in one
    // enumeration alone would shift the rest.
    return static_cast<LoopType>(static_cast<int>(kind) + 1);
}

}  // namespace qrx
