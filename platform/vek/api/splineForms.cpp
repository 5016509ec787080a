/*
 * Converts a body's geometry to splines with the stored options, and derives the parameter curve
 * of a coedge.
 */
#include "platform/vek/api/splineForms.h"

#include "platform/vek/model/apiCall.h"
#include "platform/vek/ops/curves/coedgeTrace.h"
#include "platform/vek/ops/curves/splineForm.h"

namespace VEK {

outcome KAPI_APPROX_BODY::approx() {
    return api_call([&] {
        ops::convert_to_splines(body_, {separation_, analytic_surfaces_, lines_, ellipses_});
    });
}

std::unique_ptr<pcurve> KAPI_LEGACY::pcurve_from_coedge(const COEDGE* coedge) {
    std::unique_ptr<pcurve> trace;
    // The outcome is dropped, so a failure reaches the caller only as a null `trace`.
    api_call([&] { trace = ops::trace_of(coedge); }).ignore();
    return trace;
}

}  // namespace VEK
