/*
 * Runs an operation's work in api_call while the shared record listens. A fresh call empties the
 * record first, and again after a failure; a stage adds to it.
 */
#include "platform/vek/api/kapi.h"

#include "platform/vek/model/apiCall.h"

namespace VEK {

KAPI::KAPI() : record_(std::make_shared<AnnotationRecord>()) {}

KAPI::~KAPI() = default;

outcome KAPI::recorded_call(const std::function<void()>& work) {
    record_->clear();
    const outcome result = recorded_stage(work);
    if (!result.ok()) record_->clear();
    return result;
}

outcome KAPI::recorded_stage(const std::function<void()>& work) {
    record_->resume(progenitor_creator());
    const outcome result = api_call(work);
    record_->stop();
    return result;
}

}  // namespace VEK
