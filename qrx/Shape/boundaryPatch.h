#pragma once

#include "platform/gqge/point3d.h"
#include "qrx/Shape/shape.h"

namespace VEK {
class KAPI_NPATCH;
}

/// Fills closed loops of edges with a new sheet that passes through its constraints. All inputs lie in one
/// partition, and stay as they are.
class QRxBoundaryPatch : public QRxShape {
public:
    /// How the patch joins the face of a coedge. Any other value is `kFree`.
    enum ECondition : std::int32_t { kFree = 0, kTangent = 1, kSmooth = 2 };

    explicit QRxBoundaryPatch(QRxTagManager* tagManager = nullptr);
    QRxBoundaryPatch(ObeRef<QRxPartition> partition, QRxTagManager* tagManager, std::int32_t version);
    ~QRxBoundaryPatch() override;

    /// These refuse a null entity, and one of another partition. Only the weight of a coedge with a condition
    /// counts, from version 70, and only where the patch is smooth all round and has no constraints.
    HuxResult set_coedge_segment(QRxCOEDGE coedge, ECondition condition, double weight);
    HuxResult set_edge_segment(QRxEDGE edge, double weight);
    HuxResult set_wire_segment(QRxBODY wire, double weight);
    HuxResult set_edge_constraint(QRxEDGE edge, double weight);
    HuxResult set_wire_constraint(QRxBODY wire, double weight);
    HuxResult set_vertex_constraint(QRxVERTEX vertex, double weight);
    HuxResult set_point_constraint(GqGePoint3d point);

    /// Each takes out the first such entry, if there is one, and refuses a null entity.
    HuxResult remove_coedge_segment(const QRxCOEDGE& coedge);
    HuxResult remove_edge_segment(const QRxEDGE& edge);
    HuxResult remove_wire_segment(const QRxBODY& wire);
    HuxResult remove_edge_constraint(const QRxEDGE& edge);
    HuxResult remove_wire_constraint(const QRxBODY& wire);
    HuxResult remove_vertex_constraint(const QRxVERTEX& vertex);
    HuxResult remove_point_constraint(const GqGePoint3d& point);

    /// Allows a higher degree than the kernel would choose.
    void set_degree(int degree) { degree_ = degree; }
    /// A distance and an angle; 0 leaves it to the kernel.
    void set_coincidence_tol(double tolerance) { coincidenceTolerance_ = tolerance; }
    void set_normal_tol(double tolerance) { normalTolerance_ = tolerance; }
    /// The tag manager then hears nothing.
    void set_preview_only(bool previewOnly) { previewOnly_ = previewOnly; }

    /// A patch that is far from the smoothness asked for is a failure, but is there all the same.
    HuxResult compute();
    QRxBODY get_patch_body() const { return patchBody_; }

private:
    template <class Handle>
    struct Entry {
        Handle entity;
        double weight;
        ECondition condition;
    };
    template <class Handle>
    using Entries = std::vector<Entry<Handle>>;

    template <class Handle>
    HuxResult add(Entries<Handle>& entries, const Handle& entity, double weight,
                  ECondition condition = kFree);
    void renewKernelObject();
    void passInputs();
    HuxResult computePatch();

    Entries<QRxCOEDGE> coedgeSegments_;
    Entries<QRxEDGE> edgeSegments_;
    Entries<QRxBODY> wireSegments_;
    Entries<QRxEDGE> edgeConstraints_;
    Entries<QRxBODY> wireConstraints_;
    Entries<QRxVERTEX> vertexConstraints_;
    std::vector<GqGePoint3d> pointConstraints_;
    int degree_ = 0;
    double coincidenceTolerance_ = 0;
    double normalTolerance_ = 0;
    ObeRef<QRxPartition> partition_;
    bool previewOnly_ = false;
    QRxBODY patchBody_;
    std::int32_t version_;
    std::unique_ptr<VEK::KAPI_NPATCH> patch_;
};

namespace qrx {

/// Whether the ends, either way round, and the middles are the same.
bool areEdgesCoincident(QRxEDGE first, QRxEDGE second);

/// Appends `edge` and the open edges that are connected with it, and returns the size of `chain`; -1 for an
/// edge that is not open.
int find_boundary_edge_seq(const QRxEDGE& edge, ObeVector<QRxEDGE>& chain);
/// The same, as far as the edges join smoothly.
int find_smooth_boundary_edge_seq(const QRxEDGE& edge, ObeVector<QRxEDGE>& chain);
/// Appends the outer boundary of sheets that touch at coincident edges, and returns the size of `chain`.
int find_boundary_edge_ce(ObeVector<QRxBODY> bodies, const QRxEDGE& edge, ObeVector<QRxEDGE>& chain);

}  // namespace qrx
