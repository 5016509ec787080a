/*
 * Runs the three stages of a fillet in order within its partition; the first one to leave a
 * failure in status_ stops the rest.
 */
#include "qrx/Shape/filletShape.h"

#include "platform/vek/api/edgeBlend.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/results.h"

QRxFilletShape::~QRxFilletShape() = default;

HuxResult QRxFilletShape::Compute() {
    status_ = {};
    const QRxSetActivePartition scope(partition_);
    // Other kernel objects fail the cast and are left alone.
    if (auto* blend = dynamic_cast<KAPI_edge_blend*>(GetKapiObj())) blend->set_blend_tracking(isForPreview_);
    kapi_pre_compute();
    if (status_.IsOk()) kapi_compute();
    if (status_.IsOk()) kapi_post_compute();
    return status_;
}

HuxResult QRxFilletShape::kapi_process_errors(const outcome& result) {
    return qrx::result_from_outcome(result);
}
