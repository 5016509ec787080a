/*
 * Copies object graphs in two passes. CloneObject constructs each clone and runs the clone step
 * from the object's class towards its bases; Finish then runs the post-clone steps, when the
 * clones of all the roots exist. A failure does not stop the work: the first one is kept and
 * Finish returns it.
 */
#include "platform/obe/cloneCommander.h"

#include "platform/obe/auxData.h"

namespace {

constexpr HuxError kNotCloneable{"cloneCommander", 0xE0020324, 1};

}  // namespace

ObeVMeta* ObeCloneCommander::CloneObject(const ObeVMeta* source) {
    if (!source) return nullptr;
    if (const auto known = clones_.find(source); known != clones_.end()) return known->second;
    const ObeMetaType* type = source->GetMeta();
    if (!type->CloneEnabled()) {
        // The reference to such an object becomes null in the copy, and the error surfaces in
        // Finish.
        if (!result_.IsError()) result_ = kNotCloneable;
        return nullptr;
    }
    ObeVMeta* clone = type->Steps().construct(type, target_);
    // Must come before the clone step: in a cycle A to B to A, the second visit to A finds this
    // entry instead of recursing without end.
    clones_.emplace(source, clone);
    unfinished_.push_back(source);
    RunOnObject(&ObeCloneCommander::Clone, source);
    return clone;
}

void ObeCloneCommander::RunOnObject(Step step, const ObeVMeta* source) {
    const ObeMetaType& type = *source->GetMeta();
    const auto from_vmeta = type.Steps().from_vmeta;
    const HuxResult result =
        (this->*step)(type, from_vmeta(const_cast<ObeVMeta*>(source)), from_vmeta(clones_.at(source)));
    if (result.IsError() && !result_.IsError()) result_ = result;
}

HuxResult ObeCloneCommander::Finish() {
    // Goes by index and rereads the size, because a post-clone step may clone more objects and so
    // grow the list.
    for (std::size_t i = 0; i < unfinished_.size(); ++i)
        RunOnObject(&ObeCloneCommander::PostClone, unfinished_[i]);
    unfinished_.clear();
    return result_;
}

HuxResult ObeCloneCommander::RunOnBase(Step step) {
    // Relies on the level that Clone or PostClone has opened, so it is for use inside a running
    // step.
    const ObeMetaContext::Level& level = context_.Current();
    if (!level.type.Base()) return {};
    const auto to_base = level.type.Steps().to_base;
    return (this->*step)(*level.type.Base(), to_base(level.object), to_base(level.target));
}

HuxResult ObeCloneCommander::CloneBase() { return RunOnBase(&ObeCloneCommander::Clone); }

HuxResult ObeCloneCommander::PostCloneBase() { return RunOnBase(&ObeCloneCommander::PostClone); }

HuxResult ObeCloneCommander::Clone(const ObeMetaType& type, const void* source, void* target) {
    const ObeMetaContext::Level level(context_, type, const_cast<void*>(source), target);
    const ObeMetaType::Operations& steps = type.Steps();
    if (const ObeAuxData* data = steps.get_aux_data ? steps.get_aux_data(level.object) : nullptr)
        steps.set_aux_data(target, new (Obe::SegmentOf(target)) ObeAuxData(*data));
    // A class with its own clone step must call CloneBase itself, or its base part is not copied.
    return steps.clone ? steps.clone(level.object, target, this) : CloneBase();
}

HuxResult ObeCloneCommander::PostClone(const ObeMetaType& type, const void* source, void* target) {
    const ObeMetaContext::Level level(context_, type, const_cast<void*>(source), target);
    const auto step = type.Steps().post_clone;
    return step ? step(level.object, target, this) : PostCloneBase();
}
