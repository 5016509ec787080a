#pragma once

#include "qrx/Shape/shape.h"

class GqGePoint2d;
class GqGePoint3d;

namespace VEK {
class KAPI_NORMAL_PROJECTION;
}

/// Projects a wire body onto the faces of a body along their normals. Both stay as they are. The setters pass
/// over null handles.
class QRxNormalProjection : public QRxShape {
public:
    explicit QRxNormalProjection(QRxTagManager* tagManager = nullptr);
    ~QRxNormalProjection() override;

    void setPartition(ObeRef<QRxPartition> partition) { partition_ = partition; }
    void setWireBody(QRxBODY& wire);
    void setProjectionBody(QRxBODY& body);
    /// Changes nothing: all faces of the body take part.
    void setFaceOfBody(QRxFACE&) {}
    /// Projects onto one side of the faces only: that of the help point, or else their fronts.
    void setKeepNormal(bool keep);

    /// The wire goes to the nearest faces, unless its help point is shown another place to go.
    void setFaceHelppoint(QRxFACE& face, const GqGePoint3d& point, const GqGePoint2d* uv);
    void setWireHelppoint(QRxEDGE& edge, const GqGePoint3d& point, const double* param);
    void setWireHelppoint(QRxVERTEX& vertex);

    HuxResult compute();

    /// A new wire body in the partition.
    QRxBODY getProjection();
    /// What an edge of that body is the image of, and what it lies on.
    HuxResult getProgenitorEdge(const QRxEDGE& edge, QRxEDGE& progenitor) const;
    HuxResult getProgenitorFace(const QRxEDGE& edge, QRxFACE& progenitor) const;

private:
    ObeRef<QRxPartition> partition_;
    std::unique_ptr<VEK::KAPI_NORMAL_PROJECTION> kernel_;
};
