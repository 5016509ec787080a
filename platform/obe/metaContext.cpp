#include "platform/obe/metaContext.h"

#include "platform/hux/exception.h"
#include "platform/obe/auxData.h"
#include "platform/obe/stream.h"

namespace {

constexpr HuxError kRecordTooNew{"metaContext", 0xE00203ED, 1};

}  // namespace

ObeVMeta* ObeAddrVector::operator[](std::size_t index) const {
    if (index > objects_.size()) ObeStream::ThrowError();
    return index == 0 ? nullptr : objects_[index - 1];
}

std::uint32_t ObeAddrMap::Add(const ObeVMeta* object) {
    const auto [entry, added] = indices_.emplace(object, objects_.size() + 1);
    if (added) objects_.push_back(object);
    return entry->second;
}

std::uint32_t ObeAddrMap::Find(const ObeVMeta* object) const {
    const auto found = indices_.find(object);
    return found == indices_.end() ? 0 : found->second;
}

ObeMetaContext::Level::Level(ObeMetaContext& context, const ObeMetaType& type, void* object, void* target)
    : type(type),
      object(object),
      target(target),
      context_(context),
      outer_(std::exchange(context.current_, this)) {}

ObeMetaContext::Level::~Level() { context_.current_ = outer_; }

const ObeMetaContext::Level& ObeMetaContext::Current() const {
    if (!current_) ObeStream::ThrowError();
    return *current_;
}

void ObeMetaContext::FixBasePtrs() {
    if (const ObeMetaType* base = GetBaseMT())
        FixPtrs(*base, Current().type.Steps().to_base(Current().object));
}

HuxResult ObeMetaContext::PostRestoreBase() {
    const ObeMetaType* base = GetBaseMT();
    return base ? PostRestore(*base, Current().type.Steps().to_base(Current().object)) : HuxResult();
}

void ObeMetaContext::FixPtrs(const ObeMetaType& type, void* object) {
    const Level level(*this, ReaderOf(type), object);
    const ObeMetaType::Operations& steps = level.type.Steps();
    if (ObeAuxData* data = steps.get_aux_data ? steps.get_aux_data(object) : nullptr) data->FixPtrs(*this);
    if (steps.current.fix_ptrs)
        steps.current.fix_ptrs(object, *this);
    else
        FixBasePtrs();
}

HuxResult ObeMetaContext::PostRestore(const ObeMetaType& type, void* object) {
    const Level level(*this, ReaderOf(type), object);
    const auto step = level.type.Steps().current.post_restore;
    return step ? step(object, *this) : PostRestoreBase();
}

void ObeMetaContext::SetStoredVersion(const ObeMetaType& registered, std::uint16_t version) {
    if (!registered.IsRealMetaType()) ObeStream::ThrowError();
    if (version > registered.Version()) HuxException::Throw(kRecordTooNew);
    if (version < registered.Version())
        migration_types_[&registered] = std::make_unique<ObeMetaType>(registered, version);
}

const ObeMetaType& ObeMetaContext::ReaderOf(const ObeMetaType& registered) const {
    const auto found = migration_types_.find(&registered);
    return found == migration_types_.end() ? registered : *found->second;
}

void ObeMetaContext::ClaimSoleOwnership(const ObeVMeta* object) {
    if (object && !claimed_.insert(object).second) ObeStream::ThrowError();
}

void ObeMetaContext::Discard(ObeVMeta* object) {
    ClaimSoleOwnership(object);
    if (object) discarded_.push_back(object);
}

void ObeMetaContext::DeleteDiscarded() {
    for (ObeVMeta* object : std::exchange(discarded_, {})) delete object;
}
