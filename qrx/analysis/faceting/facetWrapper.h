#pragma once

#include "platform/hux/result.h"
#include "platform/obe/allocator.h"
#include "platform/vek/api/facetEntity.h"
#include "qrx/analysis/faceting/triMesh.h"

namespace qrx {

/// Facets a set of faces into a sink, which it does not own. A copy has its own settings and result.
class QRxFACET {
public:
    explicit QRxFACET(QrxTriMesh* sink) : sink_(sink) {}

    /// The normal tolerance is in degrees. A length of 0 leaves the former one.
    void set_global_refinement(double surfaceTolerance, double normalTolerance, double maxEdgeLength,
                               bool approximateSurface);
    /// For the faces of `entity`; a ratio of 0 does nothing.
    void set_refinement(QRxENTITY entity, double gridAspectRatio);

    /// Facets the faces that are alive, and gives the sink what it can even after a failure.
    HuxResult compute(const ObeVector<QRxFACE>& faces);
    /// Gives the sink the last result again, up to the first face that fails.
    HuxResult output();

private:
    outcome output_face(FACE* face);

    KAPI_FACET_ENTITY faceter_;
    QrxTriMesh* sink_;
    ObeVector<FACE*> faces_;
};

}  // namespace qrx
