#pragma once

#include "platform/gqge/point3d.h"
#include "qrx/Shape/shape.h"

namespace VEK {
class KAPI_REVOLVE;
}

/// Revolves a profile into a solid or a single-sided sheet, in the profile's own body. It has no annotation
/// agent.
class QRxRevolve : public QRxShape {
public:
    /// Only the old path reads `draftAngle` and `retainMergeableEdges`. `interfaceType` counts only without a
    /// tag manager.
    QRxRevolve(const QRxBODY& profile, const GqGePoint3d& axisPoint, const GqGeVector3d& axis,
               ObeRef<QRxPartition> partition, double angle, double draftAngle, bool makeSheet,
               bool retainMergeableEdges, QRxTagManager* tagManager, std::uint32_t interfaceType);
    ~QRxRevolve() override;

    HuxResult compute();
    /// Null until `compute` has succeeded.
    QRxBODY getSweptBody() const { return swept_; }

    void GetAnnotatedEntities(unsigned int kind, ObeVector<QRxENTITY>& entities) const override;
    void GetProgenitors(const QRxENTITY& entity, std::vector<void*>& progenitors) const override;

private:
    HuxResult computeUsingOldInterface();
    HuxResult computeUsingSDKInterface();

    QRxBODY profile_;
    GqGePoint3d axisPoint_;
    GqGeVector3d axis_;
    double angle_;
    double draftAngle_;
    bool makeSheet_;
    bool retainMergeableEdges_;
    std::uint32_t interfaceType_;
    ObeRef<QRxPartition> partition_;
    QRxBODY swept_;
    std::unique_ptr<VEK::KAPI_REVOLVE> revolve_;
};
