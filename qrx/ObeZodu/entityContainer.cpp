/*
 * Keeps a segment's references to its body wrappers as an ordered set and carries them through
 * dumps, saving, loading and cloning. Loading works in stages: the references are read, then
 * fixed, and only then are those without a target dropped. Code that walks the set checks for a
 * target before using a wrapper.
 */
#include "qrx/ObeZodu/entityContainer.h"

#include "platform/obe/data.h"
#include "platform/obe/segment.h"
#include "qrx/ObeZodu/entityWrapper.h"
#include "qrx/session/metaTypes.h"

QRX_DEFINE_META(ObeZoduEntityContainer, ObeIDed, 0, 0xF18, "88A97DEAD411A2476000D0B81269F1B0")

namespace {

constexpr HuxError kWrappersLostInClone{"CloneT", 0xE0020324, 299};

}  // namespace

ObeZoduEntityContainer* ObeZoduEntityContainer::Of(const ObeSegment* segment) {
    return segment ? ObeRef<ObeZoduEntityContainer>::Cast(segment->Root(Obe::eEntityContainerRoot)).Get()
                   : nullptr;
}

void ObeZoduEntityContainer::AddWrapper(WrapperRef wrapper) { wrappers_.insert(wrapper); }

void ObeZoduEntityContainer::RemoveWrapper(WrapperRef wrapper) { wrappers_.erase(wrapper); }

void ObeZoduEntityContainer::GetSolidWrappers(ObeVector<WrapperRef>& solids) const {
    for (const WrapperRef& wrapper : wrappers_) {
        if (wrapper.HasTarget() && wrapper->GetType() == Wbx::eSolidBody) solids.push_back(wrapper);
    }
}

void ObeZoduEntityContainer::Dump_Children(ChildrenType type, std::wstring& title,
                                           std::vector<IDumpObj*>& children) {
    ObeIDed::Dump_Children(type, title, children);
    for (const WrapperRef& wrapper : wrappers_) {
        if (type == eOwnedChildren && wrapper.HasTarget()) children.push_back(wrapper.Get());
    }
}

void ObeZoduEntityContainer::Dump_Attributes(ObeDumpAttrs& attributes) {
    ObeIDed::Dump_Attributes(attributes);
    attributes.AddAttr(L"WrappersNum", wrappers_.size());
}

void ObeZoduEntityContainer::Save(ObeStream& stream) const {
    stream.SaveBase();
    ObeSaveSet(wrappers_, ObeTypeCode::kSequentialSet, stream);
}

void ObeZoduEntityContainer::Load(ObeStream& stream) {
    stream.LoadBase();
    ObeLoadSet(wrappers_, stream);
}

void ObeZoduEntityContainer::FixPtrs(ObeMetaContext& context) {
    context.FixBasePtrs();
    // The set files each reference by its hash, so fixing one in place would leave it under its
    // old hash. The references are fixed in a vector instead, and the set is rebuilt from it in
    // the same order.
    std::vector<WrapperRef> loaded(wrappers_.begin(), wrappers_.end());
    ObeFixPtrsData(&loaded, context);
    wrappers_ = Wrappers(loaded.begin(), loaded.end());
}

HuxResult ObeZoduEntityContainer::PostRestore(ObeMetaContext& context) {
    // `erase` gives the position to go on from, so the loop steps forward only past a reference
    // that it keeps.
    for (auto wrapper = wrappers_.begin(); wrapper != wrappers_.end();)
        wrapper = wrapper->HasTarget() ? wrapper + 1 : wrappers_.erase(wrapper);
    return context.PostRestoreBase();
}

HuxResult ObeZoduEntityContainer::Clone(ObeZoduEntityContainer* target, ObeCloneCommander* commander) const {
    HUX_RETURN_UNLESS_OK(commander->CloneBase());
    for (const WrapperRef& wrapper : wrappers_) target->AddWrapper(commander->CloneRef(wrapper));
    // Equal references collapse in the set, so a smaller count shows that clones were lost. If two
    // of three wrappers come back as null references, the target holds two entries and the clone
    // fails.
    return target->wrappers_.size() == wrappers_.size() ? HuxResult() : kWrappersLostInClone;
}
