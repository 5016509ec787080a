#pragma once

#include "platform/gqge/vector3d.h"
#include "qrx/Shape/shape.h"

namespace VEK {
class KAPI_EXTRUDE;
}

/// Extrudes a wire, face or sheet into a solid or a sheet, in the profile's own body.
class QRxExtrude : public QRxShape {
public:
    /// A positive draft angle widens the profile. `interfaceType` counts only without a tag manager.
    QRxExtrude(ObeRef<QRxPartition> partition, QRxBODY& profile, GqGeVector3d vector, double draftAngle,
               QRxTagManager* tagManager, bool makeSheet, std::uint32_t interfaceType);
    QRxExtrude(ObeRef<QRxPartition> partition, QRxENTITY& profile, GqGeVector3d vector, double draftAngle,
               QRxTagManager* tagManager, bool makeSheet, std::uint32_t interfaceType);
    ~QRxExtrude() override;

    /// For a sheet on the SDK path; the old path makes single-sided sheets only.
    void set_double_sided(bool doubleSided) { doubleSided_ = doubleSided; }

    HuxResult compute();
    /// Null until the SDK path has succeeded.
    QRxBODY get_output_body() { return output_; }

    void GetAnnotatedEntities(unsigned int kind, ObeVector<QRxENTITY>& entities) const override;
    void GetProgenitors(const QRxENTITY& entity, std::vector<void*>& progenitors) const override;

private:
    void prepareAnnotation();
    HuxResult computeUsingOldInterface();
    HuxResult computeUsingSDKInterface();

    ObeRef<QRxPartition> partition_;
    QRxBODY profile_;
    QRxBODY output_;
    GqGeVector3d vector_;
    double draftAngle_;
    bool makeSheet_;
    bool doubleSided_ = false;
    std::uint32_t interfaceType_;
    std::unique_ptr<VEK::KAPI_EXTRUDE> extrude_;
};
