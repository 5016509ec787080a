#include "platform/obe/object.h"

#include "platform/hux/hash.h"
#include "platform/obe/auxData.h"
#include "platform/obe/detail/segmentState.h"
#include "platform/obe/metaType.h"

using Obe::detail::Identity;
using Obe::detail::SegmentState;

namespace {

constexpr HuxGUID kFrameworkId("7B1E5C0A93D44F6EA2C8150D6F3B9E47");

}  // namespace

OBE_DEFINE_META(ObeVMeta, void, kFrameworkId, HuxGUID("3D8A61F2C75B4E09B1746A2E98D0C513"), 0, 0x8)
OBE_DEFINE_META(ObeIDed, ObeVMeta, kFrameworkId, HuxGUID("C2947E5B08A1436D9F3E71B4D6052A8C"), 0, 0x18)

ObeRefBase::ObeRefBase(const ObeIDed* object) : bits_(object ? object->self_.bits_ : 0) {}

ObeIDed* ObeRefBase::Target() const {
    const SegmentState* segment = SegmentState::InSlot(Identity(*this).Slot());
    return segment ? segment->Image().objects.Find(*this) : nullptr;
}

std::uint32_t ObeRefBase::Hash(const ObeRefBase& reference, std::uint32_t n) {
    return HuxHashValue(reference.bits_, n);
}

ObeAuxDataPtr::ObeAuxDataPtr(const ObeAuxDataPtr& other) { *this = other; }

ObeAuxDataPtr& ObeAuxDataPtr::operator=(const ObeAuxDataPtr& other) {
    if (this != &other) Reset(other.data_ ? new (Obe::SegmentOf(this)) ObeAuxData(*other.data_) : nullptr);
    return *this;
}

ObeAuxDataPtr::~ObeAuxDataPtr() { delete data_; }

void ObeAuxDataPtr::Reset(ObeAuxData* data) {
    if (data == data_) return;
    if (ObeSegment* own = Obe::SegmentOf(this); data && Obe::SegmentOf(data) != own) {
        const std::unique_ptr<ObeAuxData> foreign(data);
        data = new (own) ObeAuxData(*foreign);
    }
    delete std::exchange(data_, data);
}

void ObeVMeta::Dump_Name(std::vector<std::wstring>& names) { names.emplace_back(GetMeta()->Name()); }

bool ObeVMeta::OkToDelete() const { return true; }

ObeIDed::ObeIDed() : self_(SegmentState::Keeping(this).AddObject(this)) {}

ObeIDed::ObeIDed(const ObeIDed& other)
    : ObeVMeta(other), self_(SegmentState::Keeping(this).AddObject(this)) {}

ObeIDed& ObeIDed::operator=(const ObeIDed& other) {
    ObeVMeta::operator=(other);
    return *this;
}

ObeIDed::~ObeIDed() { SegmentState::Keeping(this).RemoveObject(self_); }

void ObeIDed::Dump_Attributes(ObeDumpAttrs& attributes) {
    attributes.AddAttr(L"Id", Identity(self_).Index());
}
