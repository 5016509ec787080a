/*
 * Finds edges marked non-mergeable that stop in the open within a flat face, and clears the mark
 * from those that are not blend-smooth along the way.
 */
#include "qrx/profiles/danglingEdges.h"

#include "platform/vek/api/topology.h"
#include "platform/vek/geometry/surface.h"
#include "platform/vek/model/nonMergeable.h"
#include "platform/vek/model/topology.h"
#include "qrx/queries/collection.h"
#include "qrx/queries/predicates.h"

namespace qrx {
namespace {

bool lies_inside_planar_face(const QRxEDGE& edge) {
    QRxFACE first, second;
    get_manifold_adjacent_faces(edge, first, second);
    // The same face on both sides means that the edge lies within that face and does not separate
    // two.
    const VEK::surface* surface =
        first.IsNotNULL() && first == second ? xqrx::GetPointer(first)->equation() : nullptr;
    return surface && surface->get_type() == VEK::surface_type::plane;
}

}  // namespace

bool has_dangling_no_merge_edge(ObeVector<QRxEDGE>& edges, ObeVector<QRxEDGE>* found) {
    for (const QRxEDGE& handle : edges) {
        EDGE* edge = xqrx::GetPointer(handle);
        if (!VEK::is_non_mergeable(edge)) continue;
        // Clearing comes before the tests below, so an edge can lose its mark without being
        // reported; without `found`, the edges after the first hit are not visited and keep
        // theirs.
        if (!is_blend_smooth(handle)) KAPI_CLEAN_TOPOLOGY::unset_non_mergeable(edge).ignore();
        if (!lies_inside_planar_face(handle) || edge->start() == edge->end()) continue;
        for (const VERTEX* end : {edge->start(), edge->end()}) {
            if (!end || end->edges().size() > 1) continue;
            if (!found) return true;
            found->push_back(handle);
        }
    }
    return found && !found->empty();
}

}  // namespace qrx
