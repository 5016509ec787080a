/*
 * Runs face offsets, sheet offsets and sheet thickening in the kernel. The two offsets differ
 * mainly in how faces get their distances: each wraps that in a callback and hands it to
 * OffsetRun::compute, which sets the options, computes, fetches the body and translates errors.
 * One outcome is carried through those steps, so a failure skips the later ones that depend on it.
 * Thickening takes no part in this and is a single kernel call.
 */
#include "qrx/construction/offsets.h"

#include "platform/vek/api/offsets.h"
#include "platform/vek/model/options.h"
#include "qrx/construction/detail/approximation.h"
#include "qrx/construction/offsetErrorMaps.h"
#include "qrx/construction/widenedBox.h"
#include "qrx/diagnostics/richErrorUtils.h"
#include "qrx/queries/boxes.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/conversions.h"

namespace qrx {
namespace {

/// What the two offsets have in common.
struct OffsetRun {
    // Only referred to, so a run must not outlive the call that made it.
    const QRxBODY& body;
    /// As the caller gave it, whatever its sense.
    double distance;
    bool attached, retainLoops;
    double tolerance;
    ApproxOffType approxType;
    OffsetCompType compType;
    bool lopFlag, useBox;

    // An inexact box is enough here, since it is passed on together with the distance by which it
    // is to be widened.
    outcome setBox(KAPI_OFFSET& offset) const {
        GqGePoint3d low, high;
        get_entity_minmax(body, low, high, /*exact=*/false);
        return KAPI_LEGACY::kapi_offset_set_box(offset,
                                                bbox_to_box({to_kernel(low), to_kernel(high)}, distance));
    }

    HuxResult compute(const std::function<outcome(KAPI_OFFSET&)>& setFaces, QRxBODY& out, bool& usedThicken,
                      double* maxError, double* minError) const {
        // Declared before the offset, so the body's partition is still active when the offset is
        // destroyed.
        const QRxSetActivePartition partition(body);
        // Cleared first, so the flag has a value even when a failure comes before it is queried.
        usedThicken = false;
        KAPI_OFFSET offset;
        offset.set_attached(attached).ignore();
        offset.set_retain_loops(retainLoops).ignore();
        outcome done = setFaces(offset);
        if (done.ok() && useBox) done = setBox(offset);
        const detail::OffsetErrors errors = detail::offset_errors(distance, tolerance, approxType, compType);
        offset.set_lop_options(detail::lop_options_for(lopFlag)).ignore();
        offset.set_offset_errors(errors.first, errors.second).ignore();

        // Destroyed before the offset it refers to, yet alive through both the computation and the
        // translation of its errors below.
        const RichErrorScope richErrors(offset);
        if (done.ok()) done = offset.compute();
        if (done.ok()) done = offset.used_thicken(usedThicken);
        // For an attached offset this remains the input body; otherwise get_sheet replaces it.
        BODY* made = xqrx::GetPointer(body);
        if (done.ok() && !attached) done = offset.get_sheet(made);
        // Read before the failure return, so a caller can get them along with an error.
        if (approxType != kApproxExact && maxError && minError) {
            *maxError = offset.get_max_achieved_err();
            *minError = offset.get_min_achieved_err();
        }
        if (!done.ok()) return result_from_offset_rich_errors(&offset, done, kThickenErrors);
        out = xqrx::MakeCurrency(made);
        return {};
    }
};

}  // namespace

HuxResult offset_faces(QRxBODY& body, const OffsetFaceGroups& groups, bool attached, bool positiveSense,
                       double tolerance, ApproxOffType approxType, OffsetCompType compType, bool lopFlag,
                       QRxBODY& out, bool& usedThicken, double* maxError, double* minError, bool useBox) {
    // Stops at the first face the kernel refuses and returns that outcome, which keeps compute
    // from running. A distance of 3 is set as -3 when positiveSense is clear, while the group
    // itself keeps 3.
    const auto setFaces = [&](KAPI_OFFSET& offset) {
        for (const auto& [faces, distance] : groups)
            for (const QRxFACE& face : faces)
                if (const outcome set =
                        offset.set_face(xqrx::GetPointer(face), positiveSense ? distance : -distance);
                    !set.ok())
                    return set;
        return outcome();
    };
    // With groups at 2 and 5, the run uses 5 for its box and error bounds. The test for an empty
    // list is needed because back() on one is undefined.
    const OffsetRun run{body,      groups.empty() ? 0 : groups.back().second,
                        attached,  /*retainLoops=*/true,
                        tolerance, approxType,
                        compType,  lopFlag,
                        useBox};
    return run.compute(setFaces, out, usedThicken, maxError, minError);
}

HuxResult offset_sheet(const QRxBODY& sheet, double distance, bool attached, bool positiveSense,
                       bool retainLoops, double tolerance, ApproxOffType approxType, OffsetCompType compType,
                       bool lopFlag, QRxBODY& out, bool& usedThicken, double* maxError, double* minError,
                       bool useBox) {
    // One distance goes to the whole body, so no loop over its faces is needed.
    const auto setFaces = [&](KAPI_OFFSET& offset) {
        return offset.set_body(xqrx::GetPointer(sheet), positiveSense ? distance : -distance);
    };
    const OffsetRun run{sheet,      distance, attached, retainLoops, tolerance,
                        approxType, compType, lopFlag,  useBox};
    return run.compute(setFaces, out, usedThicken, maxError, minError);
}

HuxResult thicken_body(const QRxBODY& sheet, double distance, bool bothSides, bool positiveSense,
                       bool kernelFlag, bool repairSelfIntersections) {
    const QRxSetActivePartition partition(sheet);
    // The option holds only while this object lives, so it must be in place before the thickening
    // call and not be a temporary.
    const VEK::OptionScope repair(KAPI_LEGACY::lop_repair_self_int_option, repairSelfIntersections);
    // The sense matters only for one side: with a distance of 4 and positiveSense clear, one side
    // gets -4, but both sides still get 4.
    return result_from_thicken_outcome(
        KAPI_LEGACY::thicken_sheet(xqrx::GetPointer(sheet), bothSides || positiveSense ? distance : -distance,
                                   bothSides, {}, {}, &kernelFlag));
}

}  // namespace qrx
