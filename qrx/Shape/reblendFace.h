#pragma once

#include <memory>
#include <vector>

#include "platform/gqge/point3d.h"
#include "qrx/Shape/shape.h"

class QRxAnnoScopeCtrl;

namespace VEK {
class blend_radius_function;
class KAPI_REBLEND;
}  // namespace VEK

/// Changes the radius of constant fillets, and of those that they share vertex blends with. Call `prepare`,
/// `compute` as often as needed, and `commit`, which alone changes the body. The fillets' faces keep their
/// identity.
class QRxReblendFace : public QRxShape {
public:
    enum EValueType : std::int32_t { kRadiusChange = 0, kNewRadius = 1 };

    explicit QRxReblendFace(QRxTagManager* tagManager = nullptr);
    ~QRxReblendFace() override;

    HuxResult set_faces(const ObeVector<QRxFACE>& faces);
    /// A change is added to the radius of the last `compute`.
    void set_value(double value, EValueType type);

    HuxResult prepare();
    /// After a failure the operation has to be prepared again, unless the new radius was too small.
    HuxResult compute();
    HuxResult commit();

private:
    bool ready() const { return !faces_.empty() && annotation_; }
    void clear();
    HuxResult abandon(const HuxError& error);

    std::unique_ptr<VEK::KAPI_REBLEND> reblend_;
    ObeVector<QRxFACE> faces_;
    double value_ = 0.0;
    EValueType valueType_ = kRadiusChange;
    std::unique_ptr<QRxAnnoScopeCtrl> annotation_;
    std::vector<VEK::blend_radius_function*> radii_;
};

namespace qrx {

enum EReblend_Convexity : std::int32_t { kReblendUnknown = 0, kReblendConvex = 1, kReblendConcave = 2 };

/// Whether the face is a fillet or a vertex blend, by its geometry alone.
bool IsReblendFace(const QRxFACE& face);
/// Whether it is a fillet of constant radius. The outputs are only written then.
bool IsReblendFaceForRadius(const QRxFACE& face, double& radius, EReblend_Convexity& convexity);
bool IsReblendFaceForVariableRadius(const QRxFACE& face);
/// The two ends of the fillet's cross-section through `point`. False for a vertex blend.
bool CalculateReblendFaceCuttingIntersectionPoints(const QRxFACE& face, const GqGePoint3d& point,
                                                   GqGePoint3d& first, GqGePoint3d& second);

}  // namespace qrx
