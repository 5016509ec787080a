#pragma once

#include <functional>
#include <memory>

#include "platform/vek/math/outcome.h"
#include "platform/vek/model/annotationRecord.h"

namespace VEK {

/// The base of the kernel's operation objects. Each keeps the record of what its last computation made and
/// changed, from which an annotation agent that is bound to it answers.
class KAPI {
public:
    KAPI();
    KAPI(const KAPI&) = delete;
    KAPI& operator=(const KAPI&) = delete;
    virtual ~KAPI();

    /// Whoever holds the record can read it after the object has gone.
    std::shared_ptr<const AnnotationRecord> annotation_record() const { return record_; }

protected:
    /// Runs `work` as one `api_call`, and records it in place of the last computation.
    outcome recorded_call(const std::function<void()>& work);
    /// The same for a later stage of one computation: the record gives the net effect of all its stages.
    outcome recorded_stage(const std::function<void()>& work);

    /// What makes the host's data for the progenitors in the record.
    virtual AnnotationRecord::Creator progenitor_creator() const { return {}; }
    void forget_annotations() { record_->clear(); }

private:
    std::shared_ptr<AnnotationRecord> record_;
};

}  // namespace VEK

using VEK::KAPI;
