#pragma once

#include <unordered_map>
#include <vector>

#include "platform/obe/metaContext.h"

/// Copies a graph of objects into a segment: `ClonePtr` or `CloneRef` for each root, then `Finish`.
/// An object is cloned once, so sharing and cycles are kept.
class ObeCloneCommander {
public:
    explicit ObeCloneCommander(ObeSegment* target) : target_(target) {}

    ObeSegment* TargetSegment() const { return target_; }

    /// The clone of an object; null for null.
    template <class T>
    T* ClonePtr(const T* source) {
        return static_cast<T*>(CloneObject(source));
    }
    /// A reference to the clone of the reference's target; null when it has none.
    template <class T>
    ObeRef<T> CloneRef(const ObeRef<T>& source) {
        return ClonePtr(source.Get());
    }

    /// Runs `PostClone` for the clones, and gives the first failure of any step.
    HuxResult Finish();

    /// Run the same step for the base of the running step's class.
    HuxResult CloneBase();
    HuxResult PostCloneBase();

    /// Run a step for two objects of the class `type`.
    HuxResult Clone(const ObeMetaType& type, const void* source, void* target);
    HuxResult PostClone(const ObeMetaType& type, const void* source, void* target);

private:
    using Step = HuxResult (ObeCloneCommander::*)(const ObeMetaType&, const void*, void*);

    ObeVMeta* CloneObject(const ObeVMeta* source);
    void RunOnObject(Step step, const ObeVMeta* source);
    HuxResult RunOnBase(Step step);

    ObeSegment* target_;
    ObeMetaContext context_;
    std::unordered_map<const ObeVMeta*, ObeVMeta*> clones_;
    std::vector<const ObeVMeta*> unfinished_;
    HuxResult result_;
};
