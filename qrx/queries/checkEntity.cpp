/*
 * Runs the kernel's checker on one entity and translates what it finds into the kinds of
 * `CHECKID`. The problems stay in `checker_` and the overlapping pairs in `overlap_pairs_`; the
 * getters only read these, so `compute` has to run first. `is_body_healthy` calls `compute`
 * itself, after replacing the level, abort and warning settings, and its settings stay in force
 * afterwards.
 */
#include "qrx/queries/checkEntity.h"

#include "platform/hux/messages.h"
#include "platform/vek/model/options.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/results.h"

using xqrx::GetPointer;
using xqrx::MakeCurrency;

namespace {

/// The kernel's problem numbers, by `CHECKID`.
constexpr std::initializer_list<int> kKernelIds[] = {
    {81},  {109}, {78},  {106}, {74}, {73}, {79},
    {107}, {183}, {180}, {184}, {41}, {45}, {14, 15, 16, 17, 18, 19},
    {192}, {194}};
/// Counts as `kOther`, and is listed with `kLoopsCross` all the same.
constexpr int kLoopsTouch = 178;

// The row that lists the number is the `CHECKID`: 180 is in row 9, which is `kLoopsCross`. A
// number in no row gives the end of the table, 16, which is `kOther`, so the table must keep
// exactly that many rows.
int check_id_of(const VEK::CKEN& problem) {
    const auto lists_it = [&](const auto& ids) { return std::ranges::count(ids, problem.number()) > 0; };
    return static_cast<int>(std::ranges::find_if(kKernelIds, lists_it) - kKernelIds);
}

// Looks at the first entity of the problem only. Nothing removes duplicates, so a face with two
// problems is appended twice.
void append_faces(const VEK::CKEN& problem, ObeVector<QRxFACE>& faces) {
    using enum VEK::EntityKind;
    const ENTITY* entity = problem.entities.front();
    if (entity->kind() != kFace && (entity->kind() < kCoedge || entity->kind() > kVertex)) return;
    for (FACE* face : VEK::faces_of(entity)) faces.push_back(MakeCurrency(face));
}

}  // namespace

QRxCheckEntity::QRxCheckEntity(const QRxENTITY& entity, ObeRef<QRxPartition> partition, bool extra_checks,
                               bool overlap_check)
    : checker_(GetPointer(entity)),
      entity_(entity),
      partition_(partition),
      overlap_check_(overlap_check),
      extra_checks_(extra_checks) {
    set_check_level(KAPI_CHECK_ENTITY::kShells);
}

// The flag is kept here as well because `compute` needs it to decide on the overlap search and to
// pass it on.
void QRxCheckEntity::set_check_abort(bool abort) {
    check_abort_ = abort;
    checker_.set_abort(abort);
}

void QRxCheckEntity::set_extra_checks() {
    checker_.set_checks_to_do({KAPI_CHECK_ENTITY::Check::kFaceIntersections});
}

HuxResult QRxCheckEntity::compute() {
    const QRxSetActivePartition scope(partition_);
    const VEK::OptionScope splines(KAPI_LEGACY::d3_checks_option, checks_3d_);
    // Cleared before the checker runs, so that a failed run leaves no pairs from an earlier one.
    overlap_pairs_.clear();
    HUX_RETURN_UNLESS_OK(qrx::result_from_outcome(checker_.compute()));
    // The pairs are empty at this point, so the count is that of the checker's problems alone.
    if (!overlap_check_ || (check_abort_ && get_num_errors() > 0)) return {};

    std::vector<std::pair<FACE*, FACE*>> pairs;
    const outcome result =
        KAPI_HEAL::find_overlapping_faces(GetPointer(entity_), VEK::resfit, check_abort_, pairs);
    // Pairs are taken over before the outcome is looked at, so those found ahead of a failure are
    // kept.
    for (const auto& [first, second] : pairs)
        overlap_pairs_.emplace_back(MakeCurrency(first), MakeCurrency(second));
    return qrx::result_from_outcome(result);
}

bool QRxCheckEntity::is_body_healthy() {
    HuxResultMessageParent messages;
    const auto passes = [&] {
        if (compute().IsOk()) return get_num_errors() == 0;
        messages.AbortMessages();
        return false;
    };
    // A list left by `set_extra_checks` would stand in place of the checks of the level.
    checker_.set_checks_to_do({});
    set_check_level(KAPI_CHECK_ENTITY::kShells);
    set_check_abort(true);
    set_warnings(false);
    if (!passes()) return false;
    if (!extra_checks_) return true;
    // The first pass has already searched for overlaps if that was asked for; the second looks for
    // intersections only.
    overlap_check_ = false;
    set_extra_checks();
    return passes();
}

int QRxCheckEntity::get_num_errors() const {
    return checker_.get_problem_count() + (overlap_check_ ? static_cast<int>(overlap_pairs_.size()) : 0);
}

// `entities` grows from its present end while `ids` is filled from its start: with two entities
// already there, `ids[0]` belongs to `entities[2]`.
void QRxCheckEntity::get_all_error_entities(ObeVector<QRxENTITY>& entities, int* ids) const {
    for (const VEK::CKEN& problem : checker_.problems()) {
        entities.push_back(MakeCurrency(problem.entities.front()));
        *ids++ = check_id_of(problem);
    }
}

HuxResult QRxCheckEntity::get_error_entities(CHECKID id, ObeVector<QRxENTITY>& entities) const {
    // `id` indexes the table below, which has no row for `kOther`. Intersecting faces come in
    // pairs, through `get_intersect_errors`.
    if (id == kFacesIntersect || id >= kOther) return {};
    std::vector<int> numbers = kKernelIds[id];
    if (id == kLoopsCross) numbers.push_back(kLoopsTouch);
    for (const int number : numbers) {
        for (const VEK::CKEN& problem : checker_.problems()) {
            if (problem.number() == number) entities.push_back(MakeCurrency(problem.entities.front()));
        }
    }
    return {};
}

int QRxCheckEntity::get_intersect_errors(EntityPairs& pairs) const {
    for (const VEK::CKEN& problem : checker_.problems()) {
        if (problem.id != VEK::ProblemId::kFacesIntersect) continue;
        // Pairs neighbours in the list, from the back: entities a, b, c give (c, b) and (b, a),
        // but not (c, a).
        for (std::size_t k = problem.entities.size() - 1; k > 0; --k) {
            pairs.emplace_back(MakeCurrency(problem.entities[k]), MakeCurrency(problem.entities[k - 1]));
        }
    }
    return static_cast<int>(pairs.size());
}

int QRxCheckEntity::get_overlap_errors(EntityPairs& pairs) const {
    pairs = overlap_pairs_;
    return static_cast<int>(pairs.size());
}

void QRxCheckEntity::GetProblemFaces(ObeVector<QRxFACE>& faces) const {
    for (const VEK::CKEN& problem : checker_.problems()) append_faces(problem, faces);
}

void QRxCheckEntity::GetProblemFacesForModelingUncertainty(ObeVector<QRxFACE>& faces) const {
    faces.clear();
    for (const VEK::CKEN& problem : checker_.problems()) {
        // Loops that touch, number 178, are in no row of the table and so are included here.
        if (check_id_of(problem) == kOther) append_faces(problem, faces);
    }
}
