/*
 * Unites a list of bodies into the first one and gathers the curves along which they met. The work
 * runs twice: once as a trial that is rolled back, then for real with the curves collected. Each
 * run takes the bodies in order, so the first one grows and the next meets the union so far. The
 * caller's outputs are written only after the real run succeeds.
 */
#include "platform/bendkit/multiFlange.h"

#include <algorithm>
#include <memory>

#include "platform/gqge/extension/equations.h"
#include "platform/vek/api/boolean.h"
#include "platform/vek/api/history.h"
#include "platform/vek/api/massProperties.h"
#include "platform/vek/api/topology.h"
#include "platform/vek/geometry/curve.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"

namespace BK {
namespace {

/// Relative to the smaller volume: below it, bodies only touch.
constexpr double kOverlap = 1e-9;

double volume_of(const BODY* body) {
    double volume = 0, achieved = 0;
    VEK::KAPI_MASSPROP(body).compute_volume(volume, achieved).ignore();
    return volume;
}

/// The curves of a wire body's edges, each running as its edge does.
void add_curves_of(BODY* wires, std::vector<GqGeCurve3d*>& curves) {
    for (const EDGE* edge : VEK::edges_of(wires)) {
        if (!edge->equation()) continue;
        const std::unique_ptr<VEK::curve> path = edge->equation()->make_copy();
        path->limit(edge->curve_range());
        if (edge->reversed()) path->negate();
        if (std::unique_ptr<GqGeCurve3d> curve = GqGe::nativeCurve(*path)) curves.push_back(curve.release());
    }
}

/// Unites the rest into the first; false where a boolean fails.
bool unite(const std::vector<BODY*>& bodies, bool keepFacesApart, bool& overlapped,
           std::vector<GqGeCurve3d*>* curves) {
    overlapped = false;
    for (std::size_t k = 1; k < bodies.size(); ++k) {
        BODY* slice = nullptr;
        VEK::KAPI_BOOLEAN slicer;
        // Without a curve list no slice is made. With one, it has to come before the union, which
        // uses up `bodies[k]`.
        if (curves && !slicer.do_slice(bodies[k], bodies.front(), slice).ok()) return false;
        if (slice) {
            add_curves_of(slice, *curves);
            KAPI_DELETE::delete_all(slice).ignore();
        }
        // Measured while both bodies still exist. Volumes 10 and 4 that share 1 add up to 14 but
        // unite to 13, which is below 14 - 4e-9, so they overlap; if they only touch, the union
        // stays at about 14.
        const double apart = volume_of(bodies.front()) + volume_of(bodies[k]);
        const double smaller = std::min(volume_of(bodies.front()), volume_of(bodies[k]));
        VEK::KAPI_BOOLEAN boolean;
        boolean.set_nomerge_mode(keepFacesApart).ignore();
        if (!boolean.do_full_boolean(bodies[k], bodies.front(), VEK::BOOL_TYPE::kUnion).ok()) return false;
        // The floor of 1.0 keeps the tolerance at 1e-9 or more, however small the bodies are.
        if (volume_of(bodies.front()) < apart - kOverlap * std::max(smaller, 1.0)) overlapped = true;
    }
    return true;
}

}  // namespace

SMRESULT MultiFlange::unite_bodies_and_find_intersection_curves(const std::vector<BODY*>& bodies,
                                                                bool& overlapped,
                                                                std::vector<GqGeCurve3d*>& curves,
                                                                bool keep_faces_apart) {
    // A single body passes and comes back unchanged with `kOk`, no overlap and no new curves.
    if (bodies.empty() || std::ranges::any_of(bodies, [](const BODY* body) { return !body; })) {
        return SMRESULT::kUniteFailed;
    }
    // A trial that the history takes back, so that a failure part of the way changes nothing.
    {
        KAPI_HISTORY::NOP_Operator trial;
        trial.nop_begin().ignore();
        bool trialOverlap = false;
        // The null list makes the trial skip the slices, so it leaves no curves to free.
        const bool feasible = unite(bodies, keep_faces_apart, trialOverlap, nullptr);
        trial.nop_end().ignore();
        if (!feasible) return SMRESULT::kUniteFailed;
    }
    std::vector<GqGeCurve3d*> found;
    bool anyOverlap = false;
    if (!unite(bodies, keep_faces_apart, anyOverlap, &found)) {
        // Nobody else has seen these curves yet, so they are freed here.
        for (GqGeCurve3d* curve : found) delete curve;
        return SMRESULT::kUniteFailed;
    }
    overlapped = anyOverlap;
    // Appends, so curves that the caller already had in the list stay.
    curves.insert(curves.end(), found.begin(), found.end());
    return SMRESULT::kOk;
}

}  // namespace BK
