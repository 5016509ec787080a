#pragma once

#include <array>
#include <memory>
#include <vector>

#include "platform/host/chamferTypeEnum.h"
#include "platform/hux/hashedMap.h"
#include "qrx/Shape/filletShape.h"

namespace VEK {
class KAPI_edge_blend;
}

/// How far short of their ends the fillets of edge sequences stop. A sequence is known by its edges in their
/// order, and starts at the first.
class EdgePartialStopDef {
public:
    /// Lookups find the earliest data of a sequence.
    void AddEdgeSequenceStopData(const ObeVector<QRxEDGE>& edges, double startStop, double endStop);
    bool GetEdgeSequenceStopData(const ObeVector<QRxEDGE>& edges, double& startStop, double& endStop) const;
    bool IsEdgeSequenceStopDataExisted(const ObeVector<QRxEDGE>& edges) const;
    bool IsEmpty() const { return stops_.empty(); }
    void ClearData() { stops_.clear(); }

private:
    struct Stops {
        ObeVector<QRxEDGE> edges;
        double start;
        double end;
    };

    std::vector<Stops> stops_;
};

/// Fillets and chamfers edges of solids, in any mixture and in place. The definitions stay from one
/// computation to the next. Only the given edges are blended, and not those that continue them.
class QRxEdgeFillet : public QRxFilletShape {
public:
    /// How fillets are joined at a vertex all of whose edges they replace.
    enum ECornerType : std::int32_t {
        kAutomaticCorner = 0,
        kRollingBallCorner = 1,
        kPatchCorner = 2,
        kMitreCorner = 3
    };
    enum EFilletWarning : std::int32_t { kNoWarning = 0, kBlendAltered = 1, kFacesConsumed = 2 };
    enum EComputeOrder : std::int32_t { kDefaultOrder = 0 };

    using EdgeFaceMap =
        HuxHashedMultiMap<QRxENTITY, QRxENTITY, QRxCurrencyHash<QRxENTITY>, std::equal_to<QRxENTITY>,
                          ObeAllocator<std::pair<QRxENTITY, QRxENTITY>>>;
    using FaceVertexMap =
        HuxHashedMap<QRxENTITY, QRxENTITY, QRxCurrencyHash<QRxENTITY>, std::equal_to<QRxENTITY>,
                     ObeAllocator<std::pair<QRxENTITY, QRxENTITY>>>;

    QRxEdgeFillet(QRxBODY& body, ObeRef<QRxPartition> partition, QRxTagManager* tagManager);
    ~QRxEdgeFillet() override;

    // The setters do nothing without edges. The first two replace an earlier definition for the very same
    // list.

    /// An `inverted` fillet is the arc of `radius` about the edge.
    void SetConstBlends(const ObeVector<QRxEDGE>& edges, double radius, bool curvatureContinuous,
                        bool inverted);
    /// Radius `i` holds at `fractions[i]` of the parameter range of `pointEdges[i]`. Between the points it
    /// changes linearly unless `smooth`. Does nothing if a list is shorter than `count`.
    void SetVarBlends(const ObeVector<QRxEDGE>& edges, int count, const ObeVector<double>& fractions,
                      const ObeVector<QRxEDGE>& pointEdges, const ObeVector<double>& radii,
                      bool curvatureContinuous, bool smooth);
    /// `d1` lies on the face to the left of the first edge, and `d2` on that to the right unless the type is
    /// `kDistance`. The others are the distances at the far end, and only count for chamfers of the older
    /// kind.
    void SetChamfers(const ObeVector<QRxEDGE>& edges, double d1, double d2, double d3, double d4);
    /// Each run of consecutive edges that meet in one vertex gets a patch there, at its distance along each
    /// edge. `startFlags` choose the vertex where two edges share both. Does nothing with fewer setbacks than
    /// edges.
    void MarkSetbacks(const ObeVector<QRxEDGE>& edges, const ObeVector<double>& setbacks,
                      const std::vector<bool>& startFlags);
    /// Takes the edge out of the first constant fillet that has it, or else the first variable one.
    void RemoveEdge(const QRxEDGE& edge);
    void ClearAllData();

    HuxResult Preview(QRxBODY& body) override;
    void Reset() const override;

    /// False for chamfers: it chooses the result codes and the diagnoses.
    void SetIsFillet(bool isFillet) { isFillet_ = isFillet; }
    void SetIsPostFerruleChamfer(bool newer) { isPostFerruleChamfer_ = newer; }
    void SetChamferType(PLxChamferTypeEnum::ChamferTypeEnumValue type) { chamferType_ = type; }
    void SetDefaultCornerType(ECornerType type) { cornerType_ = type; }
    /// The host's number of the release in which the feature was made.
    void SetBirthday(std::int32_t birthday) { birthday_ = birthday; }
    /// These two have no effect.
    void SetPartialCompute(bool partial) { partialCompute_ = partial; }
    void SetComputeOrder(EComputeOrder order) { computeOrder_ = order; }
    /// Only releases before 15 have warnings.
    EFilletWarning GetFilletWarning() const { return warning_; }

    // All of these are borrowed. The first four are added to in preview mode; the faces are only reported
    // with a tag manager and with both the edge map and the list.
    void SetEdgeFaceMap(EdgeFaceMap* map) { edgeFaceMap_ = map; }
    void SetOutputFaces(ObeVector<QRxENTITY>* faces) { outputFaces_ = faces; }
    void SetVBFaceToVertexMap(FaceVertexMap* map) { faceVertexMap_ = map; }
    void SetUnconsumedEdges(ObeVector<QRxEDGE>* edges) { unconsumedEdges_ = edges; }
    void SetEdgePartialStopDef(EdgePartialStopDef* stops) { stops_ = stops; }

protected:
    HuxResult kapi_pre_compute() override;
    HuxResult kapi_compute() override;
    HuxResult kapi_post_compute() override { return status_ = {}; }
    HuxResult kapi_process_errors(const outcome& result) override;

private:
    struct ConstBlend {
        ObeVector<QRxEDGE> edges;
        double radius;
        bool curvatureContinuous;
        bool inverted;
    };
    struct RadiusPoint {
        double fraction;
        double radius;
        QRxEDGE edge;
    };
    struct VarBlend {
        ObeVector<QRxEDGE> edges;
        std::vector<RadiusPoint> points;
        bool curvatureContinuous;
        bool smooth;
    };
    struct Chamfer {
        ObeVector<QRxEDGE> edges;
        std::array<double, 4> distances;
    };
    struct Setback {
        QRxVERTEX vertex;
        std::vector<QRxEDGE> edges;
        std::vector<double> distances;
    };
    struct PreviewKeys;

    outcome LoadDefinitions();
    outcome Load(const VarBlend& blend);
    outcome Load(const Chamfer& chamfer);
    outcome LoadStops();
    void LoadCommonVertices();
    void ComputeWithCallback();
    void ComputeWithRichErrors();
    void ReportFaces(const PreviewKeys& keys);

    std::unique_ptr<VEK::KAPI_edge_blend> blend_;
    std::vector<ConstBlend> constBlends_;
    std::vector<VarBlend> varBlends_;
    std::vector<Setback> setbacks_;
    std::vector<Chamfer> chamfers_;
    ECornerType cornerType_ = kRollingBallCorner;
    EFilletWarning warning_ = kNoWarning;
    bool isFillet_ = true;
    bool isPostFerruleChamfer_ = true;
    bool partialCompute_ = false;
    EComputeOrder computeOrder_ = kDefaultOrder;
    PLxChamferTypeEnum::ChamferTypeEnumValue chamferType_ = PLxChamferTypeEnum::kDistance;
    EdgeFaceMap* edgeFaceMap_ = nullptr;
    ObeVector<QRxENTITY>* outputFaces_ = nullptr;
    FaceVertexMap* faceVertexMap_ = nullptr;
    ObeVector<QRxEDGE>* unconsumedEdges_ = nullptr;
    EdgePartialStopDef* stops_ = nullptr;
    std::int32_t birthday_ = -1;
};
