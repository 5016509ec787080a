#pragma once

#include "qrx/Shape/shape.h"

class GqGeVector3d;

namespace VEK {
class KAPI_SWEEP_INTERSECT;
}

/// Makes the wire in which two bodies meet, each as it is or swept. They stay as they are. The setters pass
/// over null handles.
class QRxSweepIntersect : public QRxShape {
public:
    explicit QRxSweepIntersect(QRxTagManager* tagManager = nullptr);
    ~QRxSweepIntersect() override;

    void setBody1(QRxBODY& body);
    void setBody2(QRxBODY& body);
    /// Only the faces that are named take part, where any are.
    void setFaceOfBody1(QRxFACE& face);
    void setFaceOfBody2(QRxFACE& face);
    /// A sweep has no end either way, whatever the flag says.
    void setSweep1(QRxBODY& body, const GqGeVector3d& direction, bool flag);
    void setSweep2(QRxBODY& body, const GqGeVector3d& direction, bool flag);

    /// A new body in the first body's partition.
    HuxResult compute(QRxBODY& intersection);

private:
    QRxBODY first_;
    std::unique_ptr<VEK::KAPI_SWEEP_INTERSECT> kernel_;
};
