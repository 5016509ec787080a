/*
 * Gathers the bodies and settings for splitting a mould block and hands them to `ops::split_mould`
 * in `compute`. The setters only store or list what they are given, so unsuitable input shows up
 * when `compute` runs. A failed split turns the problems it noted into rich errors; a successful
 * one yields the core and the cavity.
 */
#include "platform/vek/api/mold.h"

#include <algorithm>

#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/ops/mould.h"

namespace VEK {
namespace {

// A body that is not listed is no error: the list stays as it is and the call succeeds.
outcome remove_first(vek_array<BODY*>& bodies, BODY* body) {
    if (const auto found = std::ranges::find(bodies, body); found != bodies.end()) bodies.erase(found);
    return {};
}

// Entities of other kinds are passed over without an error.
void add_edges(vek_array<EDGE*>& edges, const ENTITY_LIST& list) {
    for (ENTITY* entity : list.entities()) {
        if (entity->kind() == EntityKind::kEdge) edges.push_back(static_cast<EDGE*>(entity));
    }
}

}  // namespace

KAPI_MOLD_RICH_ERROR::~KAPI_MOLD_RICH_ERROR() = default;
KAPI_BOOLEAN_RICH_ERROR::~KAPI_BOOLEAN_RICH_ERROR() = default;

outcome KAPI_MOLD_RICH_ERROR::gap_size(double& gap) const {
    // `gap` keeps its old value on this path.
    if (!gap_) return outcome(error::kNotFound);
    gap = *gap_;
    return {};
}

KAPI_MOLD::KAPI_MOLD(BODY* base, BODY* workpiece, const unit_vector& pull)
    : base_(base), workpiece_(workpiece), pull_(pull) {}
KAPI_MOLD::~KAPI_MOLD() = default;

outcome KAPI_MOLD::set_base(BODY* base) {
    base_ = base;
    return {};
}
outcome KAPI_MOLD::set_workpiece(BODY* workpiece) {
    workpiece_ = workpiece;
    return {};
}
outcome KAPI_MOLD::set_pull_direction(const unit_vector& pull) {
    pull_ = pull;
    return {};
}
outcome KAPI_MOLD::set_max_fixup_tol(double tolerance) {
    max_fixup_ = tolerance;
    return {};
}
outcome KAPI_MOLD::set_initial_stitch_tol(double tolerance) {
    initial_stitch_ = tolerance;
    return {};
}
outcome KAPI_MOLD::add_runoff(BODY* runoff) {
    runoffs_.push_back(runoff);
    return {};
}
// The edges join one list that run-offs and hole patches share, so the split sees them without
// knowing which sheet they came with.
outcome KAPI_MOLD::add_runoff(BODY* runoff, const ENTITY_LIST& edges) {
    add_edges(part_edges_, edges);
    return add_runoff(runoff);
}
outcome KAPI_MOLD::add_hole_patch(BODY* patch) {
    patches_.push_back(patch);
    return {};
}
outcome KAPI_MOLD::add_hole_patch(BODY* patch, const ENTITY_LIST& edges) {
    add_edges(part_edges_, edges);
    return add_hole_patch(patch);
}
outcome KAPI_MOLD::add_insert(BODY* insert) {
    inserts_.push_back(insert);
    return {};
}
outcome KAPI_MOLD::remove_runoff(BODY* runoff) { return remove_first(runoffs_, runoff); }
outcome KAPI_MOLD::remove_hole_patch(BODY* patch) { return remove_first(patches_, patch); }
outcome KAPI_MOLD::remove_insert(BODY* insert) { return remove_first(inserts_, insert); }

// A later call for the same note replaces the earlier action.
outcome KAPI_MOLD::set_mold_action_type(MOLD_NOTE_TYPE note, KAPI_MOLD_ACTION_TYPE action) {
    actions_[int(note)] = action;
    return {};
}

outcome KAPI_MOLD::set_check_level(int level) {
    check_level_ = level;
    return {};
}

// A note without an action counts as one to look for, so the defaults, level 10 and no actions,
// give true. Level 9 gives false whatever the action, and so does `kIgnore` at level 10.
bool KAPI_MOLD::checks_sheet_edges() const {
    const auto action = actions_.find(int(MOLD_NOTE_TYPE::kLooseSheetEdge));
    return check_level_ >= 10 &&
           (action == actions_.end() || action->second != KAPI_MOLD_ACTION_TYPE::kIgnore);
}

outcome KAPI_MOLD::compute() {
    // Results of an earlier run go first, so that after a failure neither old errors nor old
    // bodies can be taken for new ones.
    clear_rich_errors();
    core_ = cavity_ = nullptr;
    const ops::MouldInputs inputs{
        .base = base_,
        .workpiece = workpiece_,
        .pull = pull_,
        .runoffs = runoffs_,
        .hole_patches = patches_,
        .inserts = inserts_,
        .part_edges = part_edges_,
        .fixup_tolerance = max_fixup_,
        .initial_stitch_tolerance = initial_stitch_,
        .check_sheet_edges = checks_sheet_edges(),
    };
    // Declared outside the recorded call, so that the problems noted before a failure are still
    // there after it.
    std::vector<ops::MouldProblem> problems;
    ops::MouldHalves halves;
    const outcome result = recorded_call([&] { halves = ops::split_mould(inputs, problems); });
    if (!result.ok()) {
        for (const ops::MouldProblem& problem : problems) {
            // The return type is spelt out because the two branches make different classes, from
            // which a lambda cannot deduce a common one.
            add_rich_error([&]() -> std::unique_ptr<KAPI_RICH_ERROR> {
                const KAPI_RICH_ERROR_ENTITY first(problem.first), second(problem.second);
                // A cut of the block that failed is a boolean's error, in the boolean's own codes.
                if (problem.of_boolean)
                    return std::make_unique<KAPI_BOOLEAN_RICH_ERROR>(problem.code, first, second);
                return std::make_unique<KAPI_MOLD_RICH_ERROR>(problem.code, first, second, problem.gap);
            });
        }
        return result;
    }
    // Reached only after success, so core and cavity are either both taken from this split or both
    // null.
    core_ = halves.core;
    cavity_ = halves.cavity;
    return result;
}

}  // namespace VEK
