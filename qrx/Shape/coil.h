#pragma once

#include "platform/gqge/vector3d.h"
#include "qrx/Shape/shape.h"

namespace VEK {
class KAPI_SURF_NORMAL_SWEEP;
}

/// Sweeps a profile along a coil's edge, turning it only about the coil's axis, into a solid or a
/// single-sided sheet in the profile's own body.
class QRxCoil : public QRxShape {
public:
    /// `body` is what `getSweptBody` gives until `compute` has succeeded.
    QRxCoil(const QRxENTITY& profile, const QRxEDGE& path, const GqGeVector3d& axis, QRxBODY& body,
            bool sheet, ObeRef<QRxPartition> partition, QRxTagManager* tagManager);
    ~QRxCoil() override;

    HuxResult compute();
    QRxBODY getSweptBody() const { return swept_; }

    void GetAnnotatedEntities(unsigned int kind, ObeVector<QRxENTITY>& entities) const override;
    void GetProgenitors(const QRxENTITY& entity, std::vector<void*>& progenitors) const override;

private:
    HuxResult computeUsingOldInterface();
    HuxResult computeUsingSDKInterface();

    QRxENTITY profile_;
    QRxEDGE path_;
    GqGeVector3d axis_;
    bool sheet_;
    ObeRef<QRxPartition> partition_;
    QRxBODY swept_;
    std::unique_ptr<VEK::KAPI_SURF_NORMAL_SWEEP> sweep_;
};
