/*
 * Runs a sculpt in stages. `find_regions` turns the limits and the blank into a `Sculpture`, and
 * the later stages choose among its regions by `fill_`, to make a pattern, make a preview or
 * change the body. The `compute` functions run the stages within one recorded call; the staged
 * ones allow sides and operation to change in between. Later stages fail with `kBadState` while
 * there are no regions.
 */
#include "platform/vek/api/sculpt.h"

#include <algorithm>

#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/sculpt.h"

namespace VEK {
namespace {

outcome add_faces(bool computed, const BODY* body, ENTITY_LIST& faces) {
    return brief_call([&] {
        // Tells a stage that has not run, which is an error, from one that ran and found no
        // region, which leaves a null body.
        require(computed, error::kBadState);
        if (body) require_alive(body);
        faces.add_all(faces_of(body));
    });
}

}  // namespace

KAPI_SCULPT_WITH_SHEETS::KAPI_SCULPT_WITH_SHEETS() = default;
KAPI_SCULPT_WITH_SHEETS::~KAPI_SCULPT_WITH_SHEETS() = default;

outcome KAPI_SCULPT_WITH_SHEETS::add_limit_sheet(BODY* sheet, sws_limit_side side, bool required) {
    return brief_call([&] {
        require_alive(sheet);
        require(!faces_of(sheet).empty());
        // Keeps one limit for each body. A sheet given again loses its old side and flag and moves
        // to the end.
        std::erase_if(limits_, [&](const SculptLimit& limit) { return limit.body == sheet; });
        limits_.push_back({sheet, side, required});
    });
}

outcome KAPI_SCULPT_WITH_SHEETS::set_body(BODY* blank) {
    return brief_call([&] {
        require_alive(blank);
        blank_ = blank;
    });
}

outcome KAPI_SCULPT_WITH_SHEETS::reset_side(const ENTITY* sheet, sws_limit_side side) {
    return brief_call([&] {
        require_alive(sheet);
        const auto* body = entity_cast<BODY>(sheet);
        require(body, error::kWrongEntityType);
        // The sheet may still wait in `limits_` for the next computation, or already belong to the
        // current regions, or both, so both places are updated.
        if (const auto limit = std::ranges::find(limits_, body, &SculptLimit::body); limit != limits_.end())
            limit->side = side;
        if (sculpture_) sculpture_->set_side(body, side);
    });
}

void KAPI_SCULPT_WITH_SHEETS::find_regions() {
    forget_results();
    // Takes the blank, as the limits are taken below, so the next computation starts without them.
    // They are gone even if finding the regions fails. A negative tolerance counts as 0.
    BODY* const blank = std::exchange(blank_, nullptr);
    sculpture_ =
        std::make_unique<ops::Sculpture>(blank, std::exchange(limits_, {}), std::max(tolerance_, 0.0));
}

const ops::Sculpture& KAPI_SCULPT_WITH_SHEETS::regions() const {
    require(sculpture_ != nullptr, error::kBadState);
    return *sculpture_;
}

void KAPI_SCULPT_WITH_SHEETS::make_pattern() {
    // Emptied first, so that a failure below does not leave the pattern of an earlier choice. If
    // no region is chosen, the optional holds a `Pattern` of null bodies and is not empty.
    pattern_.reset();
    pattern_ = regions().changes_something(fill_) ? Pattern{regions().volume(fill_), regions().skin(fill_)}
                                                  : Pattern{};
}

void KAPI_SCULPT_WITH_SHEETS::change_body() {
    result_ = nullptr;
    // When no change is an error, `apply` is called regardless and that case is left to it.
    // Otherwise it is skipped when nothing would change, and the call succeeds with a null result.
    if (no_change_is_error_ || regions().changes_something(fill_)) result_ = regions().apply(fill_);
}

outcome KAPI_SCULPT_WITH_SHEETS::forgetting_on_failure(outcome done) {
    // The call has already ended when its outcome arrives here, so the getters find nothing from a
    // computation that failed.
    if (!done.ok()) forget_results();
    return done;
}

void KAPI_SCULPT_WITH_SHEETS::forget_results() {
    sculpture_.reset();
    pattern_.reset();
    preview_.reset();
    result_ = nullptr;
}

outcome KAPI_SCULPT_WITH_SHEETS::compute(sws_operation operation) {
    set_operation(operation);
    return forgetting_on_failure(recorded_call([&] {
        find_regions();
        change_body();
    }));
}

outcome KAPI_SCULPT_WITH_SHEETS::compute_with_pattern(bool as_faces) {
    pattern_as_faces_ = as_faces;
    return forgetting_on_failure(recorded_call([&] {
        find_regions();
        make_pattern();
        change_body();
    }));
}

outcome KAPI_SCULPT_WITH_SHEETS::compute_stage1() {
    return forgetting_on_failure(recorded_call([&] { find_regions(); }));
}

outcome KAPI_SCULPT_WITH_SHEETS::compute_stage2_for_pattern() {
    return api_call([&] { make_pattern(); });
}

outcome KAPI_SCULPT_WITH_SHEETS::compute_stage2_for_preview() {
    preview_.reset();
    return api_call(
        [&] { preview_ = regions().changes_something(fill_) ? regions().volume(fill_) : nullptr; });
}

outcome KAPI_SCULPT_WITH_SHEETS::compute_stage3() {
    // Not wrapped in `forgetting_on_failure`: after a failure the regions, pattern and preview are
    // kept, and only the result is null.
    return recorded_stage([&] { change_body(); });
}

outcome KAPI_SCULPT_WITH_SHEETS::get_faces_for_pattern(ENTITY_LIST& faces) const {
    // `value_or` keeps the argument valid when there is no pattern; the flag then makes the call
    // fail.
    return add_faces(pattern_.has_value(), pattern_.value_or(Pattern{}).sheet, faces);
}

outcome KAPI_SCULPT_WITH_SHEETS::get_faces_for_preview(ENTITY_LIST& faces) const {
    return add_faces(preview_.has_value(), preview_.value_or(nullptr), faces);
}

void KAPI_SCULPT_WITH_SHEETS::get_pattern_body(ENTITY_LIST& volumes, ENTITY_LIST& sheets) const {
    // Unlike `get_faces_for_pattern`, this adds nothing and reports no error when there is no
    // pattern.
    if (!pattern_ || !pattern_->volume) return;
    volumes.add(pattern_->volume);
    sheets.add(pattern_->sheet);
}

void KAPI_SCULPT_WITH_SHEETS::get_pattern_body(ENTITY_LIST& bodies) const {
    ENTITY_LIST others;
    // The longer form takes volumes first and sheets second. Swapping the arguments decides which
    // of them reaches `bodies`; the others are dropped.
    pattern_as_faces_ ? get_pattern_body(others, bodies) : get_pattern_body(bodies, others);
}

}  // namespace VEK
