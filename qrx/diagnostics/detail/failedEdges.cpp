/*
 * Reads the edges and the position out of a failed outcome, and makes curves for diagnoses in a
 * transient, untransacted segment.
 */
#include "qrx/diagnostics/detail/failedEdges.h"

#include "platform/gqge/curve3d.h"
#include "platform/vek/api/richError.h"
#include "qrx/construction/geometryValues.h"
#include "qrx/session/conversions.h"
#include "qrx/session/handleLists.h"

namespace qrx::detail {

ObeSegment* diagnosis_segment() { return Obe::TransientSegment(Obe::eUntransacted); }

GqGeCurve3d* curve_for_diagnosis(const QRxEDGE& edge) {
    return make_curve3d(edge, diagnosis_segment(), true, false).release();
}

FailureSite::FailureSite(const QRxoutcome& failure) {
    // With no outcome to read, the defaults stay and empty() is true.
    if (!failure.Get()) return;
    ENTITY_LIST named;
    VEK::position where;
    KAPI_LEGACY::get_edges_from_outcome(*failure.Get(), named, noPreview, where, positionValid).ignore();
    xqrx::AppendCurrencies(edges, named);
    // Set even when positionValid is false, so test that first.
    position = to_gqge(where);
}

}  // namespace qrx::detail
