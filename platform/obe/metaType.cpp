#include "platform/obe/metaType.h"

#include <mutex>

#include "platform/obe/stream.h"

namespace {

constinit std::mutex registry_mutex;

/// Never destroyed: meta types are statics, and leave it in their destructors.
std::map<HuxGUID, const ObeMetaType*>& Registry() {
    static auto* const registry = new std::map<HuxGUID, const ObeMetaType*>;
    return *registry;
}

}  // namespace

ObeMetaType::ObeMetaType(std::wstring_view name, std::size_t size, const HuxGUID& library_id,
                         const HuxGUID& class_id, std::uint16_t version, std::uint32_t flags,
                         const ObeMetaType* base, const Operations& operations)
    : name_(name),
      size_(size),
      library_id_(library_id),
      class_id_(class_id),
      version_(version),
      flags_(flags),
      base_(base),
      operations_(operations) {}

ObeMetaType::ObeMetaType(const ObeMetaType& registered, std::uint16_t stored_version)
    : ObeMetaType(registered.name_, registered.size_, registered.library_id_, registered.class_id_,
                  stored_version, registered.flags_ | eMigration, registered.base_, registered.operations_) {
    operations_.current = operations_.migrating;
}

ObeMetaType::~ObeMetaType() {
    if (Find(class_id_) != this) return;
    const std::scoped_lock lock(registry_mutex);
    Registry().erase(class_id_);
}

void ObeMetaType::Register() const {
    const std::scoped_lock lock(registry_mutex);
    Registry().emplace(class_id_, this);
}

const ObeMetaType* ObeMetaType::Find(const HuxGUID& class_id) {
    const std::scoped_lock lock(registry_mutex);
    const auto found = Registry().find(class_id);
    return found == Registry().end() ? nullptr : found->second;
}

bool ObeMetaType::IsMetaBaseOf(const ObeMetaType* other) const {
    for (; other; other = other->base_)
        if (other->class_id_ == class_id_) return true;
    return false;
}

void ObeMetaType::_Save(const void* object, ObeStream& stream) const { stream.SaveRecord(*this, object); }

void ObeMetaType::_Load(void* object, ObeStream& stream) const { stream.LoadRecord(*this, object); }

void ObeMetaType::SeedPtrs(void* object, ObeAddrMap& saved, std::uint32_t index) const {
    if (base_) base_->SeedPtrs(operations_.to_base(object), saved, index);
    if (operations_.seed_ptrs) operations_.seed_ptrs(object, saved, index);
}
