/*
 * Translates the faceter's mesh callbacks into calls on a `QrxTriMesh` target and manages the
 * installation of the manager that does so. Nodes travel as opaque handles that hold the target's
 * own numbers, so corners and edges need no lookup table.
 */
#include "qrx/analysis/faceting/triMesh.h"

#include "platform/vek/api/facet.h"
#include "platform/vek/model/topology.h"
#include "qrx/analysis/faceting/faceting.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/conversions.h"

using VEK::node_number;
using xqrx::MakeCurrency;

namespace qrx {

// Pure virtual, but still needs a body, because destructors of derived classes call it.
QrxTriMesh::~QrxTriMesh() = default;

void QrxTriMeshMgr::begin_mesh_output(ENTITY* face, ENTITY*, ENTITY*) {
    target_->BeginEntity(MakeCurrency(face));
}

void QrxTriMeshMgr::end_mesh_output(ENTITY* face, ENTITY*, ENTITY*) {
    target_->EndEntity(MakeCurrency(face));
}

void QrxTriMeshMgr::announce_counts(int polygons, int nodes, int corners) {
    target_->SetCounts(polygons, nodes, corners);
}

void* QrxTriMeshMgr::announce_indexed_node(int index, const VEK::par_pos& uv, const VEK::position& point,
                                           const VEK::unit_vector& normal) {
    // If the target returns 12 for index 0, the handle holds 12, and later corners and edges
    // arrive with 12.
    return VEK::node_id(target_->AddNode(index, to_gqge(point), to_gqge(normal), {uv.u, uv.v}));
}

void QrxTriMeshMgr::announce_indexed_polynode(int polygon, int corner, void* node) {
    target_->AddNodeUse(polygon, corner, node_number(node));
}

void QrxTriMeshMgr::announce_edge_indices(ENTITY* coedge, void* first, void* second, void* secondLast,
                                          void* last) {
    // Both coedges of an edge lead to the same key here. A null node handle turns into `kNoNode`.
    target_->AddEdge(MakeCurrency(static_cast<COEDGE*>(coedge)->edge()), node_number(first),
                     node_number(second), node_number(secondLast), node_number(last));
}

QrxTriMeshMgr* make_mesh_mgr(QrxTriMesh* target, ObeRef<QRxPartition> partition) {
    const QRxSetActivePartition active(partition);
    auto* manager = new QrxTriMeshMgr(partition, target);
    set_mesh_manager(manager);
    return manager;
}

void clean_mesh_mgr(QrxTriMeshMgr* manager) {
    if (!manager) return;
    const QRxSetActivePartition active(manager->GetPartition());
    // Uninstalled before the deletion, or the faceter would keep a dangling pointer.
    set_mesh_manager(KAPI_FACET::no_mesh_manager());
    delete manager;
}

}  // namespace qrx
