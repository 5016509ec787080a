#pragma once

#include "platform/gqge/point2d.h"
#include "qrx/Shape/shape.h"

namespace VEK {
class KAPI_WIRE_ON_FACES;
}

/// Makes a wire that runs over faces, through a point on each. A face may come several times, and each is the
/// same as the one before or shares an edge with it.
class QRxWireOnFaces : public QRxShape {
public:
    /// The points are parameters of the faces' surfaces.
    QRxWireOnFaces(const ObeVector<QRxFACE>& faces, const std::vector<GqGePoint2d>& points,
                   QRxTagManager* tagManager);
    ~QRxWireOnFaces() override;

    void GetAnnotatedEntities(unsigned int kind, ObeVector<QRxENTITY>& entities) const override {
        GetTrackedEntities(kind, entities);
    }
    void GetProgenitors(const QRxENTITY& entity, std::vector<void*>& progenitors) const override {
        GetTrackedProgenitors(entity, progenitors);
    }

    void SetPeriodic(bool periodic) { periodic_ = periodic; }
    bool IsPeriodic() const { return periodic_; }

    HuxResult compute(QRxBODY& wire);

private:
    bool periodic_ = false;
    ObeVector<QRxFACE> faces_;
    /// Null unless there is a point for each face.
    std::unique_ptr<VEK::KAPI_WIRE_ON_FACES> kernel_;
};
