/*
 * Answers which entities an operation made or changed, and from which progenitors, through three
 * fronts over the same kind of record. An operation object reads the record that belongs to it, an
 * agent chooses between its own record, a sub-record and a bound one, and the old global functions
 * share one tracking state per thread. Stopping ends the recording but does not clear what the
 * queries read. The queries append to the caller's lists.
 */
#include "platform/vek/api/annotations.h"

#include "platform/vek/model/entityList.h"
#include "platform/vek/model/history.h"
#include "platform/vek/model/safePointer.h"

namespace VEK {
namespace {

std::vector<ENTITY*> entities_of_kind(const AnnotationRecord& record, unsigned kind) {
    const auto is_of_kind = [kind](const ENTITY* entity) {
        return (kind == KAPI_ANNO::kFaces && entity->kind() == EntityKind::kFace) ||
               (kind == KAPI_ANNO::kEdges && entity->kind() == EntityKind::kEdge) ||
               (kind == KAPI_ANNO::kVertices && entity->kind() == EntityKind::kVertex);
    };
    std::vector<ENTITY*> entities = record.entities();
    // The list is a copy, so erasing from it leaves the record as it was.
    std::erase_if(entities, std::not_fn(is_of_kind));
    return entities;
}

/// One thread's old tracking.
struct OldTracking {
    struct Handed {
        // A safe pointer, since the entity may go before its annotation does;
        // `clear_old_annotations` takes null here as a reason to drop the pair.
        safe_entity_ptr annotated;
        std::unique_ptr<ANNOTATION> annotation;
    };

    AnnotationRecord record;
    std::vector<Handed> handed;
    /// The entities of the round that `clear_old_annotations` has dropped.
    ENTITY_LIST cleared;
};

OldTracking& old_tracking() {
    // Each thread has its own round, so start, find, stop and clear must run on the same thread to
    // see one another's work.
    thread_local OldTracking tracking;
    return tracking;
}

}  // namespace

outcome KAPI_ANNO_INTERFACE::start_tracking(KAPI_ANNO::tracking_type type,
                                            KAPI_ANNO::progenitor_data_creator* creator) {
    forget_annotations();
    // Plain tracking ignores a creator even if one is given.
    creator_ = type == KAPI_ANNO::tracking_type::kWithProgenitorData ? creator : nullptr;
    tracked_ = true;
    return {};
}

outcome KAPI_ANNO_INTERFACE::stop_tracking() {
    // `tracked_` stays set, so the queries go on answering after the stop.
    creator_ = nullptr;
    return {};
}

outcome KAPI_ANNO_INTERFACE::get_annotated_entities(unsigned kind, vek_array<ENTITY*>& entities) const {
    if (!tracked_) return {};
    for (ENTITY* entity : entities_of_kind(*annotation_record(), kind)) entities.push_back(entity);
    return {};
}

outcome KAPI_ANNO_INTERFACE::get_annotation_data(const ENTITY* entity,
                                                 vek_array<const KAPI_ANNO::annotation_data*>& data) const {
    if (!tracked_) return {};
    for (const Progenitor& progenitor : annotation_record()->progenitors(entity)) data.push_back(&progenitor);
    return {};
}

AnnotationRecord::Creator KAPI_ANNO_INTERFACE::progenitor_creator() const {
    if (!creator_) return {};
    // The pointer is copied into the function, so one handed out earlier still calls the creator
    // after `stop_tracking` has reset the member.
    return [creator = creator_](ENTITY* progenitor) { return creator->create(progenitor); };
}

namespace KAPI_LEGACY {

anno_agent_xs::anno_agent_xs(const KAPI* operation, int /*operation_type*/)
    : bound_(operation ? operation->annotation_record() : nullptr) {}

outcome anno_agent_xs::set_annotation(const int& on) {
    if (on == 0) return reset_annotation();
    // A sub-annotation left from before would hide the new recording, because `source` prefers it.
    sub_.reset();
    own_.start();
    return {};
}

outcome anno_agent_xs::reset_annotation() {
    // Switching off also ends the recording of an open sub-annotation, but keeps its record, which
    // still answers first.
    own_.stop();
    return process_sub_annotation();
}

outcome anno_agent_xs::set_sub_annotation_copy() {
    sub_ = std::make_unique<AnnotationRecord>();
    sub_->start();
    return {};
}

outcome anno_agent_xs::process_sub_annotation() {
    if (sub_) sub_->stop();
    return {};
}

outcome anno_agent_xs::reset_sub_annotation() {
    sub_.reset();
    return {};
}

const AnnotationRecord& anno_agent_xs::source() const {
    if (sub_) return *sub_;
    // The agent's own record wins as soon as it holds something. Switched on with nothing recorded
    // yet, the agent still answers for the bound operation.
    return bound_ && own_.empty() ? *bound_ : own_;
}

outcome anno_agent_xs::get_annotated_entities(unsigned kind, ENTITY_LIST& entities) const {
    entities.add_all(entities_of_kind(source(), kind));
    return {};
}

outcome anno_agent_xs::get_progenitors(const ENTITY* entity, vek_array<Progenitor*>& progenitors) const {
    for (const Progenitor& progenitor : source().progenitors(entity)) {
        progenitors.push_back(const_cast<Progenitor*>(&progenitor));
    }
    return {};
}

outcome start_tracking_old_annotations(bool /*later_stage*/) {
    OldTracking& tracking = old_tracking();
    tracking.handed.clear();
    tracking.cleared.clear();
    tracking.record.start();
    return {};
}

outcome find_old_annotations(ENTITY_LIST& annotations) {
    OldTracking& tracking = old_tracking();
    for (ENTITY* entity : tracking.record.entities()) {
        // Clearing does not take entities out of the record, so the dropped ones have to be
        // filtered out here.
        if (tracking.cleared.contains(entity)) continue;
        tracking.handed.push_back(
            {entity, std::make_unique<ANNOTATION>(entity, tracking.record.progenitors(entity))});
        // `handed` owns the annotation and the caller's list only borrows it. Each call makes new
        // objects, so two calls in one round give an entity two annotations.
        annotations.add(tracking.handed.back().annotation.get());
    }
    return {};
}

outcome stop_tracking_old_annotations(const ENTITY_LIST& /*entities*/) {
    old_tracking().record.stop();
    return {};
}

outcome clear_old_annotations() {
    OldTracking& tracking = old_tracking();
    const auto is_here = [](const ENTITY* entity) {
        // Null counts as here, so a pair whose entity has gone is dropped along with those of the
        // default stream.
        return !entity || entity->stream() == HISTORY_STREAM::get_default();
    };
    std::erase_if(tracking.handed,
                  [&](const OldTracking::Handed& handed) { return is_here(handed.annotated.ptr()); });
    for (ENTITY* entity : tracking.record.entities()) {
        if (is_here(entity)) tracking.cleared.add(entity);
    }
    return {};
}

}  // namespace KAPI_LEGACY
}  // namespace VEK
