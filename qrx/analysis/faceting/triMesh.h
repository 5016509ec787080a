#pragma once

#include <cstddef>

#include "platform/gqge/point2d.h"
#include "platform/gqge/point3d.h"
#include "platform/gqge/vector3d.h"
#include "platform/obe/ref.h"
#include "platform/vek/api/meshManager.h"
#include "qrx/session/handles.h"

class QRxPartition;

namespace qrx {

/// Receives triangles, face by face. Nodes are named by what `AddNode` returned for them.
class QrxTriMesh {
public:
    static constexpr int kNoNode = -1;

    QrxTriMesh() = default;
    QrxTriMesh(const QrxTriMesh&) = default;
    QrxTriMesh& operator=(const QrxTriMesh&) = default;
    virtual ~QrxTriMesh() = 0;

    /// From a mesh manager: the polygons, nodes and corners of the face. From `QRxFACET`: its nodes, its
    /// corners, and its nodes again.
    virtual bool SetCounts(std::size_t first, std::size_t second, std::size_t third) = 0;
    virtual int AddNode(int index, const GqGePoint3d& position, const GqGeVector3d& normal,
                        const GqGePoint2d& uv) = 0;
    virtual void AddNodeUse(int polygon, int corner, int node) = 0;
    /// The nodes from `second` to `secondLast` were added one after the other. Both are `kNoNode` where the
    /// edge has only its ends.
    virtual void AddEdge(const QRxEDGE& edge, int first, int second, int secondLast, int last) = 0;
    virtual void BeginEntity(const QRxENTITY&) {}
    virtual void EndEntity(const QRxENTITY&) {}
};

/// Passes the faceter's output on to a target, which must outlive it.
class QrxTriMeshMgr : public MESH_MANAGER {
public:
    QrxTriMeshMgr(ObeRef<QRxPartition> partition, QrxTriMesh* target)
        : partition_(partition), target_(target) {}

    void set_target(QrxTriMesh* target) { target_ = target; }
    ObeRef<QRxPartition> GetPartition() const { return partition_; }

    void* null_node_id() override { return VEK::node_id(QrxTriMesh::kNoNode); }
    void begin_mesh_output(ENTITY* face, ENTITY*, ENTITY*) override;
    void end_mesh_output(ENTITY* face, ENTITY*, ENTITY*) override;
    void announce_counts(int polygons, int nodes, int corners) override;
    int need_indexed_polygons() override { return target_ != nullptr; }
    void* announce_indexed_node(int index, const VEK::par_pos& uv, const VEK::position& point,
                                const VEK::unit_vector& normal) override;
    void announce_indexed_polynode(int polygon, int corner, void* node) override;
    int need_edge_indices() override { return 1; }
    void announce_edge_indices(ENTITY* coedge, void* first, void* second, void* secondLast,
                               void* last) override;

private:
    ObeRef<QRxPartition> partition_;
    QrxTriMesh* target_;
};

/// Installs a new manager as the faceter's output, until `clean_mesh_mgr` uninstalls and deletes it.
QrxTriMeshMgr* make_mesh_mgr(QrxTriMesh* target, ObeRef<QRxPartition> partition);
void clean_mesh_mgr(QrxTriMeshMgr* manager);

}  // namespace qrx
