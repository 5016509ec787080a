#pragma once

#include "platform/hux/sequentialSet.h"
#include "platform/obe/allocator.h"
#include "platform/obe/object.h"

class ObeZoduEntityWrapper;

/// The wrappers of a segment, in the order in which they were added. It does not own them.
class ObeZoduEntityContainer : public ObeIDed {
public:
    using WrapperRef = ObeRef<ObeZoduEntityWrapper>;
    using Wrappers = HuxSequentialSet<WrapperRef, HuxHash<WrapperRef>, std::equal_to<WrapperRef>,
                                      ObeAllocator<WrapperRef>>;

    ObeZoduEntityContainer() = default;
    explicit ObeZoduEntityContainer(const ObeStream* stream) : ObeIDed(stream) {}

    /// The container that is the root of `segment`; null if that is null or has none.
    static ObeZoduEntityContainer* Of(const ObeSegment* segment);

    void AddWrapper(WrapperRef wrapper);
    void RemoveWrapper(WrapperRef wrapper);
    const Wrappers& GetWrappers() const { return wrappers_; }
    /// Appends the wrappers of solids that still exist.
    void GetSolidWrappers(ObeVector<WrapperRef>& solids) const;

    void Dump_Children(ChildrenType type, std::wstring& title, std::vector<IDumpObj*>& children) override;
    void Dump_Attributes(ObeDumpAttrs& attributes) override;

    OBE_DECLARE_META(ObeZoduEntityContainer);
    void Save(ObeStream& stream) const;
    void Load(ObeStream& stream);
    void FixPtrs(ObeMetaContext& context);
    /// Drops the references whose wrappers were not restored.
    HuxResult PostRestore(ObeMetaContext& context);
    /// Clones the wrappers too.
    HuxResult Clone(ObeZoduEntityContainer* target, ObeCloneCommander* commander) const;

private:
    Wrappers wrappers_;
};
