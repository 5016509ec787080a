/*
 * Finds what two entities share by walking the coedges or edges of one and testing each against
 * the other. The face queries rest on find_coedge, which decides whether an edge bounds a face,
 * and the vertex queries on has_vertex, which compares both ends. The mapping functions compare no
 * geometry: they go by position in the entity lists of the two owners.
 */
#include "qrx/queries/adjacency.h"

#include <algorithm>

#include "qrx/queries/collection.h"
#include "qrx/queries/navigation.h"

namespace qrx {

namespace {

bool bounds(const QRxEDGE& edge, const QRxFACE& face) { return find_coedge(edge, face).IsNotNULL(); }

// A null vertex is refused, since it would otherwise match an edge whose start or end is null.
bool has_vertex(const QRxEDGE& edge, const QRxVERTEX& vertex) {
    return vertex.IsNotNULL() && (get_start_vertex(edge) == vertex || get_end_vertex(edge) == vertex);
}

/// What stands among the entities of `other` where `entity` stands among those of `owner`.
template <class Handle>
Handle counterpart(void (*get_all)(const QRxENTITY&, ObeVector<Handle>&), const Handle& entity,
                   const QRxENTITY& owner, const QRxENTITY& other) {
    ObeVector<Handle> own, others;
    get_all(owner, own);
    get_all(other, others);
    // An entity missing from its owner's list gets an index equal to the list's size and so gives
    // null. The third of `own` has index 2, which also gives null where `others` holds just two.
    const std::size_t index = std::ranges::find(own, entity) - own.begin();
    return index < own.size() && index < others.size() ? others[index] : Handle();
}

}  // namespace

QRxEDGE adjacent(const QRxFACE& a, const QRxFACE& b) {
    ObeVector<QRxEDGE> edges;
    find_adjacent_edges(a, b, edges);
    return edges.empty() ? QRxEDGE() : edges.front();
}

void find_adjacent_edges(QRxFACE a, QRxFACE b, ObeVector<QRxEDGE>& edges) {
    // If both were the same face, each edge with a coedge in it would pass the test below.
    if (a == b) return;
    for (const QRxCOEDGE& coedge : coedges_of(b))
        if (bounds(get_edge(coedge), a)) edges.push_back(get_edge(coedge));
}

void find_common_edges(const QRxFACE& first, const QRxFACE& second, ObeVector<QRxEDGE>& edges) {
    for (const QRxEDGE& edge : edges_of(first))
        if (bounds(edge, second)) edges.push_back(edge);
}

QRxEDGE find_common_edge(const QRxVERTEX& first, const QRxVERTEX& second) {
    for (const QRxEDGE& edge : edges_of(first))
        if (has_vertex(edge, second)) return edge;
    return {};
}

QRxVERTEX find_common_vertex(const QRxEDGE& first, const QRxEDGE& second) {
    for (const QRxVERTEX& vertex : {get_start_vertex(first), get_end_vertex(first)})
        if (has_vertex(second, vertex)) return vertex;
    return {};
}

QRxCOEDGE find_coedge(const QRxEDGE& edge, const QRxFACE& face) {
    // Without this, a null face would match a coedge for which get_face gives null.
    if (face.IsNULL()) return {};
    for (const QRxCOEDGE& coedge : coedges_of(edge))
        if (get_face(coedge) == face) return coedge;
    return {};
}

QRxENTITY find_owning_entity(const QRxENTITY& entity) { return get_owner_entity(entity); }

QRxEDGE find_mapping_edge(const QRxEDGE& edge, const QRxBODY& other) {
    return counterpart(get_all_edges, edge, get_body(edge), other);
}

QRxVERTEX find_mapping_vertex(const QRxVERTEX& vertex, const QRxBODY& other) {
    return counterpart(get_all_vertices, vertex, get_body(vertex), other);
}

QRxFACE find_mapping_face(const QRxFACE& face, const QRxBODY& other) {
    const QRxLUMP lump = get_lump(get_shell(face));
    return counterpart(get_all_faces, face, lump, counterpart(get_all_lumps, lump, get_body(lump), other));
}

}  // namespace qrx
