#pragma once

#include "qrx/Shape/shape.h"

class GqGeVector3d;

namespace VEK {
class KAPI_PARTING_LINE_SPLIT;
}

/// Finds the lines that part what of a body faces a viewer from the rest. The body stays as it is.
class QRxSilhouetteCurve : public QRxShape {
public:
    QRxSilhouetteCurve(const QRxBODY& body, const GqGeVector3d& direction, ObeRef<QRxPartition> partition,
                       QRxTagManager* tagManager);
    ~QRxSilhouetteCurve() override;

    /// Asks for only the line that looks widest.
    void getOutermostResult(const bool& outermost) { outermost_ = outermost; }
    /// Leaves out the edges beside faces that are seen edge-on.
    void excludeExtrusionEdges(const bool& exclude) { excludeExtrusionEdges_ = exclude; }

    /// Appends edges of new wire bodies in the partition.
    HuxResult compute(ObeVector<QRxEDGE>& edges);
    /// Appends the face that such an edge crosses, or the edge that it runs along.
    HuxResult getProgenitorEntities(const QRxEDGE& edge, ObeVector<QRxENTITY>& progenitors);

private:
    ObeRef<QRxPartition> partition_;
    bool outermost_ = false;
    bool excludeExtrusionEdges_ = false;
    std::unique_ptr<VEK::KAPI_PARTING_LINE_SPLIT> kernel_;
};
