#pragma once

#include "platform/gqge/point3d.h"
#include "platform/gqge/vector3d.h"
#include "platform/vek/api/reblend.h"
#include "platform/vek/math/outcome.h"
#include "qrx/Shape/shape.h"

namespace VEK {
class KAPI_TWEAK_REBLEND;
class kapi_tweak_graph;
struct kapi_tweak_face_set;
}  // namespace VEK

/// Holds the host's callback for the stages of a taper, and hands it back to the tag manager at its end. A
/// copy only borrows the callback.
class QRxTaperReblendComputeStage {
public:
    QRxTaperReblendComputeStage() = default;
    QRxTaperReblendComputeStage(const QRxTaperReblendComputeStage& other) : callback_(other.callback_) {}
    QRxTaperReblendComputeStage& operator=(const QRxTaperReblendComputeStage&) = delete;
    virtual ~QRxTaperReblendComputeStage();

    void SetComputeStageObj(VEK::KAPI_TWEAK_REBLEND_COMPUTE_STAGE_CB* callback, QRxTagManager* tagManager);
    VEK::KAPI_TWEAK_REBLEND_COMPUTE_STAGE_CB* GetComputeStageObj() const { return callback_; }

private:
    VEK::KAPI_TWEAK_REBLEND_COMPUTE_STAGE_CB* callback_ = nullptr;
    QRxTagManager* tagManager_ = nullptr;
};

/// Answers the kernel from the host's `EKxChamferDetectorUtil`; without one there are no chamfers.
class QRxReblendChamferDetector final : public KAPI_REBLEND::FR_CHAMFER_DETECTOR {
public:
    bool get_chamfer_type(FACE* face, int& kind) override;
    bool get_chamfer_distance(FACE* face, double& distance) override;
    bool is_chamfer(FACE* face) override;
};

/// Tapers faces, and rebuilds the blends on them. One that no longer fits is left out, with a warning
/// message.
class QRxTaperReblend : public QRxShape {
public:
    /// In the split kinds the faces of side two get the negative of angle 2, and all others angle 1.
    enum TaperReblendType : std::int32_t {
        kEdgeTaper = 0,
        kPlaneTaper = 1,
        kSplitEdgeTaper = 2,
        kSplitPlaneTaper = 3
    };

    /// `computeStage` must outlive the operation.
    explicit QRxTaperReblend(bool reblendOption = false, QRxTagManager* tagManager = nullptr,
                             QRxTaperReblendComputeStage* computeStage = nullptr);
    ~QRxTaperReblend() override;

    void SetTaperReblendType(TaperReblendType kind) { kind_ = kind; }
    /// Both add to what is set. The edge tapers hold the i-th edge added of the i-th face added.
    HuxResult set_face_set(const ObeVector<QRxFACE>& faces, bool sideOne);
    HuxResult set_edge_set(const ObeVector<QRxEDGE>& edges, bool sideOne);
    /// Faces that follow the given ones smoothly are tapered too, up to these edges.
    void add_fence_edges(const ObeVector<QRxEDGE>& edges);
    void set_plane(const GqGePoint3d& point, const GqGeVector3d& normal);
    void set_taper_direction(const GqGeVector3d& direction) { direction_ = direction; }
    void set_taper_angle1(double angle) { angle1_ = angle; }
    void set_taper_angle2(double angle) { angle2_ = angle; }

    /// `quiet` spares the warning about lost blend properties. A side whose angle is not valid stays as it
    /// is.
    HuxResult compute(bool quiet, bool mustNotBeZero);

    /// Fences the faces off from their smooth neighbours on the same surface, except from each other away
    /// from `edges`.
    void CollectFenceEdgesForFaceDraft(const ObeVector<QRxFACE>& faces, const ObeVector<QRxEDGE>& edges);

    static bool IsValidAngle(double angle, bool mustNotBeZero);
    /// A point in the face, or near it where none is found. Always true.
    static bool GetSamplePoint(const QRxFACE& face, GqGePoint3d& point);

    /// Sorts the faces beside the parting edges: side one leaves its edge along `direction`. Empties the four
    /// lists first.
    static void InitializeSplitDraftFaces(const ObeVector<QRxEDGE>& partingEdges,
                                          const ObeVector<QRxFACE>& faces, const GqGeVector3d& direction,
                                          ObeVector<QRxFACE>& sideOneFaces, ObeVector<QRxEDGE>& sideOneEdges,
                                          ObeVector<QRxFACE>& sideTwoFaces, ObeVector<QRxEDGE>& sideTwoEdges);
    /// Sorts the faces by their sample points: side one lies in front of the plane. Empties both lists first.
    static void InitializeSplitDraftFaces(const GqGePoint3d& planePoint, const ObeVector<QRxFACE>& faces,
                                          const GqGeVector3d& planeNormal, ObeVector<QRxFACE>& sideOneFaces,
                                          ObeVector<QRxFACE>& sideTwoFaces);

private:
    bool isSplit() const { return kind_ == kSplitEdgeTaper || kind_ == kSplitPlaneTaper; }
    bool holdsEdges() const { return kind_ != kPlaneTaper && kind_ != kSplitPlaneTaper; }
    outcome findFaceSets(VEK::kapi_tweak_graph*& graph);
    void setTapers(VEK::kapi_tweak_graph& graph, bool mustNotBeZero) const;
    void setTaper(VEK::kapi_tweak_face_set& set, bool mustNotBeZero) const;
    outcome run(VEK::kapi_tweak_graph& graph, bool quiet);

    ObeVector<QRxFACE> faces_;
    ObeVector<QRxEDGE> edges_;
    ObeVector<QRxFACE> sideTwoFaces_;
    ObeVector<QRxEDGE> fenceEdges_;
    GqGePoint3d planePoint_;
    GqGeVector3d planeNormal_;
    GqGeVector3d direction_;
    double angle1_ = 0;
    double angle2_ = 0;
    bool reblendOption_;
    TaperReblendType kind_ = kEdgeTaper;
    QRxReblendChamferDetector chamferDetector_;
    std::unique_ptr<VEK::KAPI_TWEAK_REBLEND> tweak_;
};
