#pragma once

#include "platform/gqge/vector3d.h"
#include "qrx/Shape/shape.h"

namespace VEK {
class KAPI_EXTEND_SHEET_RULED;
}

/// Makes a sheet of straight lines from a chain of coedges. Corners are mitred.
class QRxRuledSurface : public QRxShape {
public:
    enum ERuledSurfaceType : std::int32_t {
        /// Along the normals of the coedges' faces.
        kNormal = 0,
        /// Continuing the faces.
        kTangent = 1,
        kAlongVector = 2,
        /// Square to the vector, away from the faces.
        kAcrossVector = 3,
    };

    /// With any other type `Compute` fails.
    QRxRuledSurface(ERuledSurfaceType type, ObeRef<QRxPartition> partition, QRxTagManager* tagManager);
    ~QRxRuledSurface() override;

    void SetDistance(double distance) { distance_ = distance; }
    /// Turns the lines about the edges.
    void SetAngle(double angle) { angle_ = angle; }
    void SetVector(GqGeVector3d vector) { vector_ = vector; }
    void SetIsReverse(const bool& reverse) { reverse_ = reverse; }
    void SetCoedges(const ObeVector<QRxCOEDGE>& coedges);

    /// `sheet` is a new body in the partition, or null where the kernel fails.
    HuxResult Compute(QRxBODY& sheet);

    void GetAnnotatedEntities(unsigned int kind, ObeVector<QRxENTITY>& entities) const override;
    void GetProgenitors(const QRxENTITY& entity, std::vector<void*>& progenitors) const override;

private:
    double distance_ = 0;
    double angle_ = 0;
    GqGeVector3d vector_;
    bool reverse_ = false;
    ObeRef<QRxPartition> partition_;
    std::unique_ptr<VEK::KAPI_EXTEND_SHEET_RULED> extension_;
};
