#pragma once

#include "platform/gqge/matrix3d.h"
#include "platform/vek/math/outcome.h"
#include "qrx/Shape/shape.h"
#include "qrx/construction/offsetSettings.h"

namespace VEK {
class KAPI_TWEAK_REBLEND;
class kapi_tweak_graph;
}  // namespace VEK

/// Moves or offsets faces, with those that follow them smoothly, and rebuilds the blends on them.
class QRxTweakFace : public QRxShape {
public:
    explicit QRxTweakFace(QRxTagManager* tagManager = nullptr, double approximationPercentage = 0.0,
                          qrx::ApproxOffType approximationKind = qrx::kApproxBoth,
                          qrx::OffsetCompType compensationKind = qrx::kKernelTolerance);
    ~QRxTweakFace() override;

    HuxResult set_face_set(const ObeVector<QRxFACE>& faces);
    /// A rigid motion. The offset counts only while this is the identity.
    HuxResult set_matrix(const GqGeMatrix3d& matrix);
    void set_offset(double offset) { offset_ = offset; }
    /// On at first: where the faces are blends and others, those are left out that would take a smooth
    /// neighbour with them which is neither given nor a blend.
    void set_use_filter_for_tewak_seed_faces(bool filter) { filterSeeds_ = filter; }

    HuxResult compute();

private:
    ObeVector<QRxFACE> seedFaces() const;
    HuxResult setChange(VEK::kapi_tweak_graph& graph) const;

    GqGeMatrix3d matrix_ = GqGeMatrix3d::kIdentity;
    ObeVector<QRxFACE> faces_;
    double offset_ = 0;
    double approximationPercentage_;
    qrx::ApproxOffType approximationKind_;
    qrx::OffsetCompType compensationKind_;
    bool filterSeeds_ = true;
    std::unique_ptr<VEK::KAPI_TWEAK_REBLEND> tweak_;
};

namespace qrx {

/// Puts each face on the surface of the tool face of the same index. The two points are a hint at the region.
HuxResult tweak_extend_faces(ObeVector<QRxFACE> faces, ObeVector<QRxFACE> toolFaces, GqGePoint3d low,
                             GqGePoint3d high);

/// Pushes each planar face out by one unit, and cuts the body back with the tools, which are consumed. What
/// was done before a failure stays.
HuxResult tweak_extend_faces(QRxBODY body, ObeVector<QRxFACE> faces, ObeVector<QRxBODY> tools);

}  // namespace qrx
