#include "qrx/Shape/silhouetteCurve.h"

#include "platform/gqge/extension/values.h"
#include "platform/vek/api/curvesOnFaces.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/handleLists.h"
#include "qrx/session/results.h"

using qrx::result_from_outcome;

QRxSilhouetteCurve::QRxSilhouetteCurve(const QRxBODY& body, const GqGeVector3d& direction,
                                       ObeRef<QRxPartition> partition, QRxTagManager* tagManager)
    : QRxShape(tagManager),
      partition_(partition),
      kernel_(std::make_unique<KAPI_PARTING_LINE_SPLIT>(xqrx::GetPointer(body),
                                                        GqGe::to_kernel_unit(direction))) {
    SetKapiObj(kernel_.get());
}

QRxSilhouetteCurve::~QRxSilhouetteCurve() = default;

HuxResult QRxSilhouetteCurve::compute(ObeVector<QRxEDGE>& edges) {
    const QRxSetActivePartition scope(partition_);
    std::vector<BODY*> lines;
    HUX_RETURN_UNLESS_OK(result_from_outcome(kernel_->get_parting_lines(lines)));
    for (const BODY* line : lines) {
        for (EDGE* edge : VEK::edges_of(line)) {
            bool fixed = false;
            HUX_RETURN_UNLESS_OK(result_from_outcome(kernel_->is_fixed_edge(edge, fixed)));
            if (fixed || !excludeExtrusionEdges_) edges.push_back(xqrx::MakeCurrency(edge));
        }
        if (outermost_) break;
    }
    return {};
}

HuxResult QRxSilhouetteCurve::getProgenitorEntities(const QRxEDGE& edge, ObeVector<QRxENTITY>& progenitors) {
    std::vector<ENTITY*> found;
    HUX_RETURN_UNLESS_OK(result_from_outcome(kernel_->get_edge_progenitors(xqrx::GetPointer(edge), found)));
    xqrx::AppendCurrencies(progenitors, found);
    return {};
}
