/*
 * Joins the open edges of bodies, repairs faulty geometry and runs the legacy healer's step
 * sequences. Both public stitches choose their path by modeler version: a legacy one built on the
 * `heal_body` calls, or a shared one through `KAPI_HEAL_STITCH` that takes its settings from a
 * `Stitch`. The legacy paths hand their tolerance to the kernel through the global
 * `hh_max_stitch_tol_option` and set it back to 0 before they look at the result. On either path
 * single-siding comes last, after any merging of faces. `can_stitch_to_solid` answers by really
 * merging and stitching the bodies under a `QRxNOP`.
 */
#include "qrx/construction/healing.h"

#include <algorithm>
#include <span>

#include "platform/vek/api/faceEdits.h"
#include "platform/vek/api/healing.h"
#include "platform/vek/api/query.h"
#include "platform/vek/api/sections.h"
#include "platform/vek/api/topology.h"
#include "platform/vek/api/transform.h"
#include "platform/vek/geometry/surface.h"
#include "platform/vek/model/options.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "qrx/construction/bodyEdits.h"
#include "qrx/construction/detail/kernelEdit.h"
#include "qrx/construction/stitching.h"
#include "qrx/queries/kernelOperations.h"
#include "qrx/session/deletion.h"
#include "qrx/session/handleLists.h"
#include "qrx/session/historyGuards.h"
#include "qrx/session/modelerVersion.h"

namespace qrx {
namespace {

using namespace KAPI_LEGACY;

// These two differ only in the last field, which is what tells a caller which legacy stitch
// refused the body.
constexpr HuxError kLumpsCrossAfterCoreStitch{"splface", 0xE0120147, 899};
constexpr HuxError kLumpsCrossAfterAutoStitch{"splface", 0xE0120147, 1733};

// Each bound is inclusive. Under version 12 an automatic stitch goes step by step with the
// convexity fix; under 13 to 19 it is one full stitch; from 20 on the current stitcher runs.
constexpr QRxModelerVersion kLastLegacyStitch(19);
constexpr QRxModelerVersion kFirstFullStitch(13);
constexpr QRxModelerVersion kFirstConvexityFix(12);
constexpr QRxModelerVersion kFirstOrientingTolerance(11);

// Used by the legacy automatic stitch when the caller gives no tolerance; the current stitcher is
// passed 0 in that case.
constexpr double kLegacyAutoTolerance = 0.01;
constexpr double kGapWithoutPartner = 1e9;
constexpr double kMostRepairedGap = 1;

const QRxModelerVersion& version() { return QRxSetModelerVersionBase::ModelerVersion(); }

// With no version set the current stitcher runs, whatever `version()` would return.
bool stitches_the_legacy_way() {
    return QRxSetModelerVersionBase::IsModelerVersionSet() && version() <= kLastLegacyStitch;
}

using Step = outcome (*)(BODY*);

// The order of the list is the order of execution. Each step is an edit of its own, so a later
// failure does not undo the earlier ones here.
HuxResult run_steps(const QRxBODY& body, std::initializer_list<Step> steps) {
    for (Step step : steps) HUX_RETURN_UNLESS_OK(detail::edit(body, step));
    return {};
}

/// Where the edges that stay open go.
struct Report {
    // Both lists belong to the caller and may be null.
    ObeVector<QRxEDGE>* edges = nullptr;
    ObeVector<double>* gaps = nullptr;

    // One list alone is not enough: `add` writes to both without testing them, so it may run only
    // where this holds.
    bool is_wanted() const { return edges && gaps; }
    // How far to look for a partner: a hundred tolerances, but at most 1. A tolerance of 0.001
    // gives 0.1, and 0.05 gives 1 rather than 5.
    static double reach(double tolerance) { return std::min(1.0, 100 * tolerance); }
    // Adds two edges but one gap, so `gaps[i]` belongs to `edges[2 * i]` and `edges[2 * i + 1]`.
    // The partner's place is filled even when there is none, to keep the two lists in step.
    void add(EDGE* edge, EDGE* partner, double gap) const {
        edges->insert(edges->end(), {xqrx::MakeCurrency(edge), xqrx::MakeCurrency(partner)});
        gaps->push_back(partner ? gap : kGapWithoutPartner);
    }
};

// The legacy core stitch knows only two cases: `kAll` cleans the whole body, and any other value
// merges cones, spheres and tori.
enum class Merging { kNone, kCurvedFaces, kAll };

// The defaults are the settings of the automatic stitch, which names nothing but the tolerance.
// Changing one changes `stitch_auto`.
struct Stitch {
    double tolerance;
    bool makeTolerantEdges = true;
    bool checkLumps = true;
    Merging merging = Merging::kNone;
    bool singleSided = true;
    Report report;
};

HuxResult stitch_with_stitcher(const QRxBODY& body, const Stitch& stitch) {
    KAPI_HEAL_STITCH stitcher(xqrx::GetPointer(body), stitch.tolerance);
    const bool curved = stitch.merging == Merging::kCurvedFaces;
    stitcher.set_make_tedges(stitch.makeTolerantEdges);
    // `kNone` and `kAll` pass the same flags here; `kAll` does its merging further down, by
    // cleaning the topology.
    stitcher.set_merge_faces(curved, !curved, curved);
    stitcher.set_lump_lump_intersection_check(stitch.checkLumps);
    KAPI_HEAL_STITCH::result_kind kind = KAPI_HEAL_STITCH::kFailed;
    HUX_RETURN_UNLESS_OK(result_from_outcome(stitcher.do_stitch(kind)));
    // A call that went through may still have no stitch to show for it, and that counts as a
    // failure too.
    if (!stitcher.get_stitch_result()) return result_from_outcome(outcome(VEK::error::kFailed));

    // Gathered before the cleaning and single-siding below, which can delete edges. It stays empty
    // unless a report is wanted, so the loop at the end then never reaches `add`.
    VEK::vek_array<KAPI_HEAL_STITCH::unstitched_edge> open;
    if (stitch.report.is_wanted())
        stitcher.get_unstitched_edges(Report::reach(stitch.tolerance), open).ignore();
    HuxResult result =
        stitch.merging == Merging::kAll ? detail::edit(body, KAPI_CLEAN_TOPOLOGY::clean) : HuxResult();
    if (result.IsOk() && stitch.singleSided) result = make_body_1d(body);
    // This runs even if cleaning or single-siding failed. An edge that did not survive is left
    // out, while a lost partner is reported as none, with the gap 1e9.
    for (const auto& [edge, partner, gap] : open) {
        if (edge->alive()) stitch.report.add(edge, partner && partner->alive() ? partner : nullptr, gap);
    }
    return result;
}

/// The longest chords come first.
void collect_unstitched_edges(const QRxBODY& body, const Report& report, double tolerance) {
    std::vector<EDGE*> open = VEK::edges_of(xqrx::GetPointer(body));
    // Keeps the edges whose coedge has no partner, so that nothing is joined to them yet. Edges
    // without a coedge or without a curve cannot be matched and are dropped.
    std::erase_if(open, [](const EDGE* edge) {
        return !edge->coedge() || edge->coedge()->partner() || !edge->equation();
    });
    // The chord is the distance between the two ends, so a closed edge counts as 0 and comes last.
    // Edges of equal chord keep the body's order.
    std::ranges::stable_sort(open, std::greater(), [](const EDGE* edge) {
        return distance(edge->start()->coords(), edge->end()->coords());
    });
    // Only later edges are offered as partners, and a partner is erased once reported, so no edge
    // appears twice and `i` stays valid. With A, B, C, D where A matches C, the list shrinks to A,
    // B, D, and B is next tried against D alone.
    for (std::size_t i = 0; i < open.size(); ++i) {
        EDGE* partner = nullptr;
        double gap = 0;
        get_stitching_info(open[i], Report::reach(tolerance), std::span(open).subspan(i + 1), partner, gap)
            .ignore();
        report.add(open[i], partner, gap);
        std::erase(open, partner);
    }
}

// The section body serves only as the answer and is deleted at once; afterwards the pointer is
// just compared with null. A failed intersection that yields no section counts as not meeting.
bool faces_meet(const FACE* a, const FACE* b) {
    BODY* section = nullptr;
    face_face_int(a, b, section).ignore();
    if (section) delete_kernel_entity(section);
    return section != nullptr;
}

// Tests each pair of faces from different lumps at most once and stops at the first hit. The cost
// grows with the product of the face counts: three lumps of 6 faces take up to 36 + 72 = 108
// intersections. A single lump needs none.
bool lumps_meet(const QRxBODY& body) {
    std::vector<FACE*> earlier;
    for (const LUMP* lump : VEK::lumps_of(xqrx::GetPointer(body))) {
        const std::vector<FACE*> own = VEK::faces_of(lump);
        for (const FACE* face : own) {
            if (std::ranges::any_of(earlier, [&](const FACE* other) { return faces_meet(other, face); }))
                return true;
        }
        // Added only after the lump's own faces are tested, so that neighbours within one lump are
        // never intersected with each other.
        earlier.insert(earlier.end(), own.begin(), own.end());
    }
    return false;
}

HuxResult full_stitch(const QRxBODY& body, bool makeTolerantEdges, bool orient) {
    return result_from_outcome(heal_body_do_full_stitch(xqrx::GetPointer(body), makeTolerantEdges, orient));
}

HuxResult core_stitch_legacy(const QRxBODY& body, const Stitch& stitch) {
    if (stitch.tolerance != 0) hh_max_stitch_tol_option.set(stitch.tolerance);
    const HuxResult stitched = full_stitch(body, stitch.makeTolerantEdges, /*orient=*/false);
    // Reset before the result is examined; returning first on a failure would leave this tolerance
    // in force for later stitches.
    hh_max_stitch_tol_option.set(0);
    HUX_RETURN_UNLESS_OK(stitched);

    if (stitch.merging == Merging::kAll) {
        clean_body(body);
    } else {
        for (VEK::surface_type kind :
             {VEK::surface_type::cone, VEK::surface_type::sphere, VEK::surface_type::torus}) {
            HUX_RETURN_UNLESS_OK(result_from_outcome(
                KAPI_LEGACY::merge_faces(xqrx::GetPointer(body), static_cast<int>(kind))));
        }
    }
    // Collected after the merging, so the lists hold edges that outlasted it. They are already
    // filled when the lump check below fails.
    if (stitch.report.is_wanted()) {
        collect_unstitched_edges(body, stitch.report, stitch.tolerance);
        heal_body_cleanup(xqrx::GetPointer(body)).ignore();
    }
    if (stitch.checkLumps && lumps_meet(body)) return kLumpsCrossAfterCoreStitch;
    return stitch.singleSided ? make_body_1d(body) : HuxResult();
}

// For versions before 13. Version 10 passes false to `heal_body_make_tolerant` and skips the
// convexity fix, 11 passes true, and 12 does both. Cleanup is reached only if every step before it
// succeeds.
HuxResult stitch_step_by_step(const QRxBODY& body) {
    HUX_RETURN_UNLESS_OK(run_steps(
        body, {heal_body_initialize, heal_body_preprocess, heal_body_do_stitch, heal_body_postprocess}));
    HUX_RETURN_UNLESS_OK(result_from_outcome(
        heal_body_make_tolerant(xqrx::GetPointer(body), version() >= kFirstOrientingTolerance)));
    if (version() >= kFirstConvexityFix)
        HUX_RETURN_UNLESS_OK(detail::edit(body, heal_body_fix_edge_convexity));
    return detail::edit(body, heal_body_cleanup);
}

HuxResult stitch_auto_legacy(const QRxBODY& body, double tolerance) {
    // Set even when it is 0, unlike in the core stitch.
    hh_max_stitch_tol_option.set(tolerance);
    const HuxResult stitched = version() < kFirstFullStitch
                                   ? stitch_step_by_step(body)
                                   : full_stitch(body, /*makeTolerantEdges=*/true, /*orient=*/true);
    hh_max_stitch_tol_option.set(0);
    HUX_RETURN_UNLESS_OK(stitched);
    if (lumps_meet(body)) return kLumpsCrossAfterAutoStitch;
    return make_body_1d(body);
}

// Repairs only if the check succeeds and lists a problem; warnings alone change nothing, and the
// check's own outcome is returned. The check is not limited to `faces`, so a problem elsewhere in
// the body also starts their repair.
outcome repair_with_check(BODY* body, double surfaceTolerance, std::span<FACE* const> faces) {
    KAPI_REPAIR repair(body);
    repair.set_max_gap_tol(kMostRepairedGap);
    repair.set_surface_repair_tol(surfaceTolerance);
    VEK::vek_array<VEK::CKEN> problems, warnings;
    const outcome checked = repair.check(problems, warnings);
    return checked.ok() && !problems.empty() ? repair.repair(faces) : checked;
}

// `faces` must not be empty, since the first one decides the body. Faces of different bodies, or a
// first face without a body, give `kFailed` before anything is repaired.
outcome repair_faces_with_check(const std::vector<FACE*>& faces, double surfaceTolerance) {
    BODY* body = VEK::body_of(faces.front());
    const bool together =
        body && std::ranges::all_of(faces, [&](const FACE* face) { return VEK::body_of(face) == body; });
    return together ? repair_with_check(body, surfaceTolerance, faces) : outcome(VEK::error::kFailed);
}

}  // namespace

// `cleanAndMakeSingleSided` decides two settings at once: true cleans the whole body and makes it
// single-sided, false merges only curved faces and leaves the sheets as they are. Both guards must
// live until the stitch returns.
HuxResult core_stitch(const QRxBODY& body, bool makeTolerantEdges, bool trackMerges, double tolerance,
                      bool checkLumps, bool cleanAndMakeSingleSided, ObeVector<QRxEDGE>* openEdges,
                      ObeVector<double>* gaps) {
    const QRxSetActivePartition scope(body);
    const QRxStitch tracking(trackMerges);
    const Stitch stitch{tolerance,
                        makeTolerantEdges,
                        checkLumps,
                        cleanAndMakeSingleSided ? Merging::kAll : Merging::kCurvedFaces,
                        cleanAndMakeSingleSided,
                        {openEdges, gaps}};
    return stitches_the_legacy_way() ? core_stitch_legacy(body, stitch) : stitch_with_stitcher(body, stitch);
}

HuxResult stitch_auto(const QRxBODY& body, bool trackMerges, bool useTolerance, double tolerance) {
    const QRxStitch tracking(trackMerges);
    const QRxSetActivePartition scope(body);
    if (stitches_the_legacy_way())
        return stitch_auto_legacy(body, useTolerance ? tolerance : kLegacyAutoTolerance);
    return stitch_with_stitcher(body, {.tolerance = useTolerance ? tolerance : 0});
}

HuxResult heal_make_single_body(const ObeVector<QRxBODY>& bodies, QRxBODY& target) {
    if (bodies.empty()) return {};
    // `target` may itself be among `bodies` and is then skipped. It is assigned only after the
    // last merge, so a failure leaves the caller's handle as it was, though earlier bodies have
    // already been moved. Given A, B, C and a null target, B and C go into A.
    const QRxBODY all = target.IsNULL() ? bodies.front() : target;
    for (const QRxBODY& body : bodies) {
        if (body != all) HUX_RETURN_UNLESS_OK(combine_bodies(body, all));
    }
    target = all;
    return {};
}

bool can_stitch_to_solid(const ObeVector<QRxBODY>& bodies, bool /*unused*/, bool useTolerance,
                         double tolerance) {
    if (bodies.empty()) return false;
    const QRxSetActivePartition scope(bodies);
    // Must be in place before the bodies are merged, because the merge and the stitch below really
    // edit them. The order of the tests matters as well: `single` is null until the merge has
    // filled it.
    const QRxNOP trial;
    QRxBODY single;
    return heal_make_single_body(bodies, single).IsOk() &&
           stitch_auto(single, /*trackMerges=*/false, useTolerance, tolerance).IsOk() &&
           KAPI_QUERY::is_closed_solid_body(xqrx::GetPointer(single));
}

// This and the two sequences below share their opening and closing steps and differ in the middle
// one; only this one also adds pcurves, between postprocessing and cleanup.
HuxResult heal_auto(const QRxBODY& body) {
    return run_steps(body, {heal_body_initialize, heal_body_preprocess, heal_body_do_heal,
                            heal_body_postprocess, heal_body_add_pcurves, heal_body_cleanup});
}

HuxResult heal_stitch(const QRxBODY& body) {
    return run_steps(body, {heal_body_initialize, heal_body_preprocess, heal_body_do_stitch,
                            heal_body_postprocess, heal_body_cleanup});
}

HuxResult simplify_body_old(QRxBODY body) {
    return run_steps(body, {heal_body_initialize, heal_body_preprocess, heal_body_do_simplify,
                            heal_body_postprocess, heal_body_cleanup});
}

HuxResult build_body_from_face_legacy(QRxFACE face, QRxBODY& body) {
    BODY* made = nullptr;
    const HuxResult wrapped =
        detail::edit(face, [&](FACE* free) { return qrxVEK::make_body_from_face(free, made); });
    // Assigned before the result is checked, so the caller's handle is overwritten even on
    // failure. If only the stitching fails, `body` still refers to the new, unstitched body.
    body = xqrx::MakeCurrency(made);
    HUX_RETURN_UNLESS_OK(wrapped);
    return heal_stitch(body);
}

HuxResult heal_body(const QRxBODY& body, double surfaceRepairTolerance) {
    return detail::edit(body,
                        [&](BODY* faulty) { return repair_with_check(faulty, surfaceRepairTolerance, {}); });
}

HuxResult heal_faces(const ObeVector<QRxFACE>& faces, double surfaceRepairTolerance) {
    if (faces.empty()) return {};
    const QRxSetActivePartition scope(faces);
    return result_from_outcome(repair_faces_with_check(xqrx::GetPointers(faces), surfaceRepairTolerance));
}

// Repairs without checking first, unlike `heal_body`. The transform is applied only after a
// successful repair, and its outcome then becomes the result.
HuxResult repair_body_using_kapi(const QRxBODY& body, bool applyTransform) {
    return detail::edit(body, [&](BODY* faulty) {
        const outcome repaired = KAPI_REPAIR(faulty).repair();
        return repaired.ok() && applyTransform ? KAPI_EUCLIDEAN_TRANSFORM::apply_transform(faulty) : repaired;
    });
}

HuxResult heal_body_comprehensive(const QRxBODY& body) {
    constexpr double kKernelsTolerance = -1;
    return detail::edit(body, [](BODY* faulty) { return KAPI_HEAL::heal(faulty, kKernelsTolerance); });
}

HuxResult simplify_body(QRxBODY body) {
    return detail::edit(body, [](BODY* whole) { return KAPI_HEAL::simplify(whole); });
}

// Each shell is a separate edit: a failure at the third leaves the first two fixed and the rest
// untouched.
HuxResult fix_shell_orient(QRxBODY& body) {
    for (SHELL* shell : VEK::shells_of(xqrx::GetPointer(body))) {
        HUX_RETURN_UNLESS_OK(detail::edit(xqrx::MakeCurrency(shell), KAPI_HEAL::fix_shell_orient));
    }
    return {};
}

HuxResult replace_tedge_with_edge(const QRxBODY& body) { return detail::edit(body, detolerize_edges); }

HuxResult fix_bad_edge(const QRxEDGE& /*edge*/) { return {}; }

}  // namespace qrx
