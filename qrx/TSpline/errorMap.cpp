/*
 * Turns the outcome of a T-spline operation into a HuxResult by looking up its code in a fixed
 * table.
 */
#include "qrx/TSpline/errorMap.h"

#include "qrx/session/results.h"

namespace {

// Two codes can share an error and differ only in the last number: 44039 gives 65 and 44003 gives
// 71.
const ErrorMapRow kTSplineErrors[] = {
    {{44052}, {"TSpline", 0xE012025A, 62}}, {{44039}, {"TSpline", 0xE012025B, 65}},
    {{44037}, {"TSpline", 0xE012025C, 68}}, {{44003}, {"TSpline", 0xE012025B, 71}},
    {{44048}, {"TSpline", 0xE012025C, 74}},
};

}  // namespace

HuxResult qrx::result_from_tspline_outcome(const outcome& result) {
    return result_from_error_map(result, kTSplineErrors);
}
