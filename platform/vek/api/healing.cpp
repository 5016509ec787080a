/*
 * Stitches, repairs and simplifies bodies in place, both through the stitch and repair classes and
 * through free functions. KAPI_HEAL::heal runs the whole sequence in one call, while the legacy
 * functions offer its steps as separate stages built on the same helpers. Most body functions go
 * through on_body, which tests the body and sets up its stream before the work. The geometry
 * itself is changed by the ops functions; this layer settles tolerances, order and outcomes.
 */
#include "platform/vek/api/healing.h"

#include <algorithm>

#include "platform/vek/geometry/surface.h"
#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/history.h"
#include "platform/vek/model/options.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/builder.h"
#include "platform/vek/ops/heal.h"
#include "platform/vek/ops/localEdits.h"
#include "platform/vek/ops/regularise.h"
#include "platform/vek/ops/transform.h"

namespace VEK {
namespace {

// The liveness test has to come before the scope, which is made from the body. The scope lasts
// until the work is done.
outcome on_body(BODY* body, const std::function<void()>& work) {
    return api_call([&] {
        require_alive(body);
        const StreamScope scope(body);
        work();
    });
}

// Limits merging after a stitch to faces such as cones, spheres and tori; planes and splines are
// left apart.
bool is_curved_analytic(const FACE* face) {
    const surface_type type = face->equation()->get_type();
    return type != surface_type::plane && type != surface_type::spline;
}

double legacy_tolerance() {
    // An option of 0 or less counts as unset and gives resfit.
    const double wanted = KAPI_LEGACY::hh_max_stitch_tol_option.value();
    return wanted > 0 ? wanted : resfit;
}

void orient_shells(BODY* body) { std::ranges::for_each(shells_of(body), ops::orient_shell); }

// Warnings alone do not start a repair. When there are problems the whole body is repaired, since
// no faces are named.
void repair_if_faulty(BODY* body) {
    KAPI_REPAIR repair(body);
    vek_array<CKEN> problems, warnings;
    check_outcome(repair.check(problems, warnings));
    if (!problems.empty()) check_outcome(repair.repair());
}

// The order matters: stitching within a tolerance can leave tolerant edges, so making edges exact
// comes last and works on the joined body.
void heal_geometry(BODY* body, double tolerance) {
    ops::simplify_geometry(body);
    ops::stitch_sheets(body, tolerance);
    ops::make_edges_exact(body);
}

}  // namespace

outcome KAPI_HEAL_STITCH::do_stitch(result_kind& kind) {
    // Both are reset before the body is tested, so a call that fails early reports kFailed and
    // get_stitch_result gives null rather than an older success.
    kind = kFailed;
    stitched_ = false;
    const outcome result = recorded_call([&] {
        require_alive(body_);
        const std::size_t before = ops::open_edges_of(body_).size();
        // A tolerance of 0 joins just the edges that coincide.
        ops::stitch_sheets(body_, make_tolerant_ ? tolerance_ : 0);
        const std::size_t after = ops::open_edges_of(body_).size();
        if (merge_curved_)
            ops::regularise(
                body_,
                {.remove_inner_faces = false, .merge_edges = merge_edges_, .may_merge = is_curved_analytic});
        if (check_lumps_ && ops::lumps_intersect(body_)) {
            // The kind is set before the failure is raised, because the last line of the method
            // tells this case from other failures by it.
            kind = kLumpsIntersect;
            fail(error::kFailed);
        }
        // Compares the open edges before and after: 4 to 0 is kClosed, 4 to 2 kPartlyStitched, 4
        // to 4 kNothingStitched, and 0 to 0 kNothingOpen.
        kind = after == 0 ? (before == 0 ? kNothingOpen : kClosed)
                          : (after == before ? kNothingStitched : kPartlyStitched);
        stitched_ = true;
    });
    // Crossing lumps are an answer and not an error, so the outcome is a success and the kind
    // carries the news. The stitch still counts as not done, as stitched_ stays false.
    return kind == kLumpsIntersect ? outcome() : result;
}

outcome KAPI_HEAL_STITCH::get_unstitched_edges(double reach, vek_array<unstitched_edge>& edges) const {
    return api_call([&] {
        require_alive(body_);
        for (const auto& [edge, partner, gap] : ops::paired_open_edges(body_, reach))
            edges.push_back({edge, partner, gap});
    });
}

outcome KAPI_REPAIR::check(vek_array<CKEN>& problems, vek_array<CKEN>& warnings) const {
    return api_call([&] {
        KAPI_CHECK_ENTITY checker(body_);
        check_outcome(checker.compute());
        // Taken before warnings are switched on, so this list holds the problems alone.
        problems = checker.problems();
        checker.set_warning_messages(true);
        check_outcome(checker.compute());
        warnings = checker.problems();
        // The second run can report the problems again. A finding is dropped from the warnings
        // when both its id and its entities match a problem; the same id on other entities stays.
        std::erase_if(warnings, [&](const CKEN& found) {
            return std::ranges::any_of(problems, [&](const CKEN& problem) {
                return problem.id == found.id && problem.entities == found.entities;
            });
        });
    });
}

outcome KAPI_REPAIR::repair(std::span<FACE* const> faces) {
    return recorded_call([&] { ops::repair(body_, faces, precision_, most_gap_); });
}

namespace KAPI_HEAL {

outcome heal(BODY* body, double tolerance) {
    return on_body(body, [&] {
        repair_if_faulty(body);
        heal_geometry(body, tolerance > 0 ? tolerance : resfit);
        // Comes after stitching, which can close a shell that was open, and a closed shell is to
        // be turned outwards.
        orient_shells(body);
    });
}

outcome fix_shell_orient(SHELL* shell) {
    return api_call([&] { ops::orient_shell(shell); });
}

}  // namespace KAPI_HEAL

namespace KAPI_LEGACY {

outcome heal_body_initialize(BODY* body) {
    return on_body(body, [&] { ops::bake_transform(body); });
}
outcome heal_body_preprocess(BODY* body) {
    return on_body(body, [&] { repair_if_faulty(body); });
}
outcome heal_body_do_stitch(BODY* body) {
    // Orientation is left to heal_body_postprocess.
    return heal_body_do_full_stitch(body, /*make_tolerant=*/true, /*orient=*/false);
}
outcome heal_body_do_simplify(BODY* body) {
    return on_body(body, [&] { ops::simplify_geometry(body); });
}
outcome heal_body_do_heal(BODY* body) {
    // Unlike KAPI_HEAL::heal this neither repairs nor orients; the preprocess and postprocess
    // stages do that.
    return on_body(body, [&] { heal_geometry(body, legacy_tolerance()); });
}
outcome heal_body_postprocess(BODY* body) {
    return on_body(body, [&] { orient_shells(body); });
}

outcome heal_body_make_tolerant(BODY* body, bool orient) {
    return on_body(body, [&] { ops::finish_body(body, /*fit_tolerances=*/true, orient); });
}

outcome heal_body_fix_edge_convexity(BODY* body) { return heal_body_cleanup(body); }
outcome heal_body_add_pcurves(BODY* body) { return heal_body_cleanup(body); }
outcome heal_body_cleanup(BODY* body) {
    return brief_call([&] { require_alive(body); });
}

outcome heal_body_do_full_stitch(BODY* body, bool make_tolerant, bool orient) {
    return on_body(body, [&] {
        ops::stitch_sheets(body, make_tolerant ? legacy_tolerance() : 0);
        if (orient) orient_shells(body);
    });
}

outcome get_stitching_info(EDGE* edge, double reach, std::span<EDGE* const> candidates, EDGE*& partner,
                           double& gap) {
    return api_call([&] {
        require_alive(edge);
        const ops::OpenEdge found = ops::stitching_partner(edge, candidates, reach);
        // A null partner is a valid answer and comes with a successful outcome, so callers must
        // test the pointer too.
        partner = found.partner;
        gap = found.gap;
    });
}

outcome detolerize_edges(BODY* body) {
    return api_call([&] { ops::make_edges_exact(body); });
}

}  // namespace KAPI_LEGACY
}  // namespace VEK
