/*
 * Sweeps a profile along a vector, around an axis or along a wire. Functions that take a draft
 * check it before doing anything else, then fill the sweep options and call the kernel, mostly
 * through extrude or revolve. The body pointer filled by the kernel stays local, so callers get
 * only a result. Plain extrusions also rewrite some elliptical edges of the profile first.
 */
#include "qrx/construction/profileSweeps.h"

#include <cmath>
#include <numbers>

#include "platform/vek/api/query.h"
#include "platform/vek/api/topology.h"
#include "platform/vek/api/wires.h"
#include "platform/vek/geometry/curves.h"
#include "platform/vek/model/topology.h"
#include "qrx/construction/detail/sweepCalls.h"
#include "qrx/construction/errorMaps.h"
#include "qrx/queries/predicates.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/conversions.h"

namespace qrx {
namespace {

// Each function that checks a draft has its own error, so the last number tells which one refused.
constexpr HuxError kExtrusionDraft{"body", 0xE0120101, 1774};
constexpr HuxError kSDKExtrusionDraft{"body", 0xE0120101, 1792};
constexpr HuxError kExtrudedSheetDraft{"body", 0xE0120101, 1841};
constexpr HuxError kRevolutionDraft{"body", 0xE0120101, 1879};
constexpr HuxError kRevolvedSheetDraft{"body", 0xE0120101, 1906};
constexpr HuxError kPathSweepDraft{"body", 0xE0120101, 1927};

// Written as a negated comparison so that NaN, for which every ordered comparison is false, counts
// as too steep. The limit itself is accepted, for either sign.
bool is_too_steep(double draft) { return !(std::abs(draft) <= kSteepestExtrusionDraft); }

HuxResult extrude(const QRxENTITY& profile, const GqGeVector3d& path, double draft, bool sheet) {
    SweepOptions options = sweep_options(sheet);
    // A draft that passed the steepness test can still be refused here; the options then keep
    // their default draft.
    if (is_valid_draft_angle(draft)) options.set_draft_angle(draft);
    BODY* body = nullptr;
    return extrude_by_vector(xqrx::GetPointer(profile), path, options, body);
}

// The options come by value, so callers set what is special to them first and this adds the angle,
// draft and steps to a copy.
HuxResult revolve(const QRxENTITY& profile, const GqGePoint3d& axisPoint, const GqGeVector3d& axis,
                  double angle, double draft, int steps, SweepOptions options) {
    options.set_revolve_angle(angle);
    options.set_draft_angle(draft);
    options.set_revolve_steps(steps);
    BODY* body = nullptr;
    return revolve_profile(xqrx::GetPointer(profile), axisPoint, axis, options, body);
}

}  // namespace

HuxResult sweep_profile_vec(const QRxENTITY& profile, const GqGeVector3d& path, double draft) {
    // Comes first because the ellipse step below changes the profile, and a refused draft should
    // leave it as it was.
    if (is_too_steep(draft)) return kExtrusionDraft;
    const QRxSetActivePartition scope(profile);
    // Edits the profile's own edges, and the change remains even if the extrusion then fails.
    normalise_profile_ellipses(xqrx::GetPointer(profile));
    return extrude(profile, path, draft, /*sheet=*/false);
}

HuxResult sweep_profile_vec_SDK(const QRxENTITY& profile, const GqGeVector3d& path, double draft) {
    if (is_too_steep(draft)) return kSDKExtrusionDraft;
    const QRxSetActivePartition scope(profile);
    KAPI_EXTRUDE extrusion;
    extrusion.set_draft_angle(draft).ignore();
    // Outcomes of the setters are ignored, so only compute decides the result.
    extrusion.set(xqrx::GetPointer(profile), to_kernel(path)).ignore();
    BODY* body = nullptr;
    return result_from_sweep_outcome(extrusion.compute(body), kExtrusion);
}

HuxResult sweep_profile_vec_to_single_sided_extruded_sheet(const QRxENTITY& profile, const GqGeVector3d& path,
                                                           double draft) {
    if (is_too_steep(draft)) return kExtrudedSheetDraft;
    return extrude(profile, path, draft, /*sheet=*/true);
}

HuxResult sweep_profile_vec_to_single_sided_sheet(const QRxENTITY& profile, const GqGeVector3d& path) {
    return extrude(profile, path, /*draft=*/0, /*sheet=*/true);
}

HuxResult sweep_profile_axis(const QRxENTITY& profile, const GqGePoint3d& axisPoint, const GqGeVector3d& axis,
                             double angle, double draft, int steps, bool retainMergeableEdges) {
    // Revolutions are held to the general draft test, not to the steepness limit of extrusions.
    if (!is_valid_draft_angle(draft)) return kRevolutionDraft;
    SweepOptions options;
    options.set_retain_mergeable_edges(retainMergeableEdges);
    return revolve(profile, axisPoint, axis, angle, draft, steps, options);
}

HuxResult sweep_profile_axis_to_single_sided_sheet(const QRxENTITY& profile, const GqGePoint3d& axisPoint,
                                                   const GqGeVector3d& axis, double angle, double draft,
                                                   int steps) {
    if (!is_valid_draft_angle(draft)) return kRevolvedSheetDraft;
    return revolve(profile, axisPoint, axis, angle, draft, steps, sweep_options(/*singleSidedSheet=*/true));
}

HuxResult sweep_profile_wire(const QRxENTITY& profile, const QRxBODY& path, double draft) {
    if (!is_valid_draft_angle(draft)) return kPathSweepDraft;
    const QRxSetActivePartition scope(profile);
    SweepOptions options;
    options.set_draft_angle(draft);
    BODY* body = nullptr;
    // Returns on failure, so the cleaning below runs only after a successful sweep.
    HUX_RETURN_UNLESS_OK(
        qrx::perpendicular_sweep(xqrx::GetPointer(profile), xqrx::GetPointer(path), options, body));
    // A failure to clean is reported as a failed sweep, although the sweep itself went through.
    return result_from_sweep_outcome(KAPI_CLEAN_TOPOLOGY::clean(body), kPathSweep);
}

// Rewrites ellipses whose ratio exceeds 1, where the axis called major is really the shorter, so
// that the longer one comes first. The shape stays the same and only the parameters move.
void normalise_profile_ellipses(ENTITY* profile) {
    VEK::vek_array<EDGE*> edges;
    KAPI_QUERY::get_edges(profile, edges).ignore();
    for (EDGE* edge : edges) {
        // Edges without a curve, and those on other kinds of curve, are skipped, as are circles
        // and ellipses already in order.
        const VEK::ellipse* old = edge->equation() ? edge->equation()->as<VEK::ellipse>() : nullptr;
        if (!old || old->radius_ratio() <= 1) continue;
        // What lay at a parameter now lies a quarter turn earlier.
        constexpr double kShift = -std::numbers::pi / 2;
        // A major radius of 2 with ratio 3 has a minor radius of 6; the new ellipse has a major
        // radius of 6 and ratio 1/3, hence again 2 for the other.
        VEK::ellipse turned(old->centre(), old->normal(), old->minor_axis(), 1 / old->radius_ratio());
        // Only a bounded ellipse has limits to carry over. They must shift with the parameters, or
        // the arc would cover another part of the curve.
        if (!old->periodic()) turned.limit(old->param_range() + kShift);
        // The edge's range shifts by the same amount, so its ends stay in place: a range from pi/2
        // to pi becomes 0 to pi/2. This comes last because the old ellipse belongs to the edge and
        // has to be read before the edge changes.
        KAPI_LEGACY::reparameterise_edge(edge, turned, edge->curve_range() + kShift).ignore();
    }
}

}  // namespace qrx
